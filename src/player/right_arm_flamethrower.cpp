// RightArmFlamethrower: one cycle at a time; the next begins at the physics step
// after the last one ended.
#include "player/right_arm_flamethrower.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

void RightArmFlamethrower::fixedUpdate() {
    if (runningEnum) return;
    runningEnum = true;
    startRoutine(EnableFlamethrower());
}

// Hiding the arm ends its routines, and with them the cycle: it must be free to
// start again once shown. Switching only this component off leaves the cycle running.
void RightArmFlamethrower::onDisable() {
    if (!object().activeInHierarchy()) runningEnum = false;
}

Routine RightArmFlamethrower::EnableFlamethrower() {
    co_await seconds(activeTime * 0.5);
    if (SceneObject* flame = Flamethrower.get()) flame->setActive(true);
    co_await seconds(activeTime);
    if (SceneObject* flame = Flamethrower.get()) flame->setActive(false);
    runningEnum = false;
}

void RightArmFlamethrower::describe(Fields& f) {
    f.field("Flamethrower", Flamethrower);
    f.field("activeTime", activeTime);
}

}  // namespace dm
