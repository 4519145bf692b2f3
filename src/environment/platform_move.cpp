// PlatformMove: it stays where the level put it until it first touches a waypoint
// volume; a waypoint reached without its volume is where it stops.
#include "environment/platform_move.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/collider.hpp"

namespace dm {

namespace {
constexpr float kSpeed = 2;
constexpr int kTowardB = 1;
constexpr int kTowardA = 2;
}  // namespace

void PlatformMove::update() {
    transform().rotate(Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(t)});
    if (SceneObject* goal = heading())
        transform().setPosition(moveTowards(transform().position(), goal->transform().position(),
                                            kSpeed * time().deltaTime()));
}

SceneObject* PlatformMove::heading() const {
    if (topoint == kTowardA) return pointa.get();
    if (topoint == kTowardB) return pointb.get();
    return nullptr;
}

void PlatformMove::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("pointa")) topoint = kTowardB;
    if (other.object().compareTag("pointb")) topoint = kTowardA;
}

void PlatformMove::describe(Fields& f) {
    f.field("pointa", pointa);
    f.field("pointb", pointb);
    f.field("x", x);
    f.field("y", y);
    f.field("t", t);
}

}  // namespace dm
