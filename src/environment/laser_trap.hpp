// LaserTrap: seven laser beams switched on and off together on a fixed period of
// the game clock.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class LaserTrap : public Component {
public:
    Ref<SceneObject> laser1;
    Ref<SceneObject> laser2;
    Ref<SceneObject> laser3;
    Ref<SceneObject> laser4;
    Ref<SceneObject> laser5;
    Ref<SceneObject> laser6;
    Ref<SceneObject> laser7;
    float nextActionTime = 0;
    float period = 5;
    // 1 while the beams were last switched on (or never switched), 0 when off.
    int active = 1;

    void update() override;
    void describe(Fields& f) override;

private:
    void switchBeams(bool on);
};

}  // namespace dm
