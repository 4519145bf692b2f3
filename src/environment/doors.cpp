// Doors: the slide is timed from the door's own start, not from the call, so a door
// opened late is already at its end.
#include "environment/doors.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"

namespace dm {

namespace {
constexpr int kLeaf = 2;
}

void Doors::start() {
    startTime = time().time();
    SceneObject* from = startMarker.get();
    SceneObject* to = endMarker.get();
    if (!from || !to) return;
    journeyLength = distance(from->transform().position(), to->transform().position());
    if (journeyLength == 0) log("Doors on '" + object().path() + "': startMarker and endMarker coincide");
}

void Doors::opendoors() {
    if (!opendoor) traceEvent("door", {{"open", true}});
    opendoor = true;
}

void Doors::update() {
    if (!opendoor) return;
    if (SceneObject* sound = soundblock.get()) sound->setActive(true);
    SceneObject* from = startMarker.get();
    SceneObject* to = endMarker.get();
    if (!from || !to || object().childCount() <= kLeaf) return;
    // Markers on one spot: nothing to slide along, the door counts as open.
    float f = journeyLength > 0 ? (time().time() - startTime) * speed / journeyLength : 1;
    Vec3 a = from->transform().position();
    Vec3 b = to->transform().position();
    object().child(kLeaf).transform().setPosition(a + (b - a) * clamp01(f));
}

void Doors::describe(Fields& f) {
    f.field("startMarker", startMarker);
    f.field("endMarker", endMarker);
    f.field("speed", speed);
    f.field("soundblock", soundblock);
}

}  // namespace dm
