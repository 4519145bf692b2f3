// Places the player at the arena's start point whenever it is enabled. It should
// come after the player in the scene, so the player is found when the scene loads.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class ArenaController : public Component {
public:
    Ref<SceneObject> startPoint;

    void onEnable() override { startPlayerAt(); }
    void startPlayerAt();

    void describe(Fields& f) override;
};

}  // namespace dm
