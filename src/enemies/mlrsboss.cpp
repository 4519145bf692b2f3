// mlrsboss: the named launch push, the homing pull and the impact.
#include "enemies/mlrsboss.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
constexpr float kRadius = 5;
constexpr float kLaunchScale = 70;
constexpr float kPull = 50;
constexpr double kHomingAfter = 1;
constexpr double kRemoval = 1;
}  // namespace

void mlrsboss::start() {
    radius = kRadius;
    target = enemy::findTagged(world(), "Player", "mlrsboss");
    if (SceneObject* player = target.get()) stationary = player->transform().position();
    // World axes, whatever way the boss faces: "m1" goes toward -z, the other toward +z.
    Vec3 push = object().name() == "m1" ? Vec3{0, 5, -10} : Vec3{0, 5, 10};
    if (Rigidbody* body = rb.get()) body->addForce(push * kLaunchScale, ForceMode::Force);
    startRoutine(gomlrs());
}

// Once per frame tick, not per physics step: the pull grows with the frame rate.
void mlrsboss::update() {
    if (!follow) return;
    if (Rigidbody* body = rb.get()) body->addForce((stationary - transform().position()) * kPull, ForceMode::Force);
    transform().lookAt(stationary);
}

// No guard of its own: each further contact before the removal explodes again.
void mlrsboss::onCollisionEnter(const Collision& collision) {
    if (collision.object && collision.object->compareTag("missile")) return;
    enemy::explodeInPlace(object(), explosion, sfx, sfxmissile, rb.get(), target.get(), radius, damagevalue);
    startRoutine(destrcour());
}

Routine mlrsboss::gomlrs() {
    co_await seconds(kHomingAfter);
    follow = true;
}

Routine mlrsboss::destrcour() {
    co_await seconds(kRemoval);
    destroy(object());
}

void mlrsboss::describe(Fields& f) {
    f.field("sfx", sfx);
    f.field("sfxmissile", sfxmissile);
    f.field("rb", rb);
    f.field("explosion", explosion);
    f.field("damagevalue", damagevalue);
}

}  // namespace dm
