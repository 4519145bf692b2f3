// StairEnabler: a switch never set in the scene counts as gone.
#include "environment/stair_enabler.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

void StairEnabler::update() {
    if (Switch1 || Switch2) return;
    if (SceneObject* stairs = InviStairs.get()) stairs->setActive(true);
}

void StairEnabler::describe(Fields& f) {
    f.field("Switch1", Switch1);
    f.field("Switch2", Switch2);
    f.field("InviStairs", InviStairs);
}

}  // namespace dm
