// LaserTrap: the schedule starts at clock 0 of the game, not of the level, so a trap
// met late switches every frame until its schedule has caught up with the clock.
#include "environment/laser_trap.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"

namespace dm {

void LaserTrap::update() {
    if (time().time() <= nextActionTime) return;
    nextActionTime += period;
    bool on = active == 0;
    switchBeams(on);
    active = on ? 1 : 0;
}

void LaserTrap::switchBeams(bool on) {
    for (const Ref<SceneObject>* beam : {&laser1, &laser2, &laser3, &laser4, &laser5, &laser6, &laser7})
        if (SceneObject* o = beam->get()) o->setActive(on);
}

void LaserTrap::describe(Fields& f) {
    f.field("laser1", laser1);
    f.field("laser2", laser2);
    f.field("laser3", laser3);
    f.field("laser4", laser4);
    f.field("laser5", laser5);
    f.field("laser6", laser6);
    f.field("laser7", laser7);
    f.field("period", period);
}

}  // namespace dm
