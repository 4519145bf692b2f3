// CameraDirection: keeps its object a fixed distance in front of a target.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class CameraDirection : public Component {
public:
    Ref<SceneObject> basePlayer;
    Vec3 offset{0, 0, 0};  // not read
    float distancefromPlayer = 5;
    // The target's pose as read this frame.
    Vec3 playerPosition{0, 0, 0};
    Vec3 playerDirection{0, 0, 0};

    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
