// ProjectileMissile: the push toward the player, the impact sequence and the blast test.
#include "projectiles/projectile_missile.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
constexpr float kPush = 50;
constexpr double kRemoval = 1;
}  // namespace

void ProjectileMissile::start() {
    target = enemy::findTagged(world(), "Player", "ProjectileMissile");
    if (!target) return;
    stationary = target->transform().position();
    if (Rigidbody* body = rb.get()) body->addForce((stationary - transform().position()) * kPush, ForceMode::Force);
}

// No guard: every contact before the removal explodes and tests the blast again.
void ProjectileMissile::onCollisionEnter(const Collision&) {
    enemy::explodeInPlace(object(), explosion, sfx, sfxmissile, rb.get(), target.get(), static_cast<float>(radius), damagevalue);
    startRoutine(destrcour());
}

Routine ProjectileMissile::destrcour() {
    co_await seconds(kRemoval);
    destroy(object());
}

void ProjectileMissile::describe(Fields& f) {
    f.field("sfx", sfx);
    f.field("sfxmissile", sfxmissile);
    f.field("rb", rb);
    f.field("explosion", explosion);
}

}  // namespace dm
