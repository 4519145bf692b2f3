// RightArmFlamethrower: switches a flamethrower effect off for half its active time,
// then on for its active time, over and over.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class RightArmFlamethrower : public Component {
public:
    Ref<SceneObject> Flamethrower;
    float activeTime = 0;
    // True while a cycle runs.
    bool runningEnum = false;

    void fixedUpdate() override;
    void onDisable() override;
    void describe(Fields& f) override;

private:
    Routine EnableFlamethrower();
};

}  // namespace dm
