// launcherAmmo: the push toward "Target", the impact sequence and the grown blast.
#include "projectiles/launcher_ammo.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace dm {

namespace {
// The shell aims once, at the place "Target" holds when start() runs, and does not follow it
// afterwards. A contact swaps the flying effects for the burst, stops the body and enlarges the
// collider, and a coroutine then removes the object.
constexpr float kPush = 50;
constexpr float kBlastRadius = 5;
constexpr double kRemoval = 1;
}  // namespace

void launcherAmmo::start() {
    target = enemy::findTagged(world(), "Target", "launcherAmmo");
    if (!target) return;
    stationary = target->transform().position();
    // The difference is not normalised, so distance scales the push: 10 units away gives a force
    // of 500, 20 units gives 1000.
    if (Rigidbody* body = rb.get()) body->addForce((stationary - transform().position()) * kPush, ForceMode::Force);
}

void launcherAmmo::onCollisionEnter(const Collision&) {
    enemy::switchOn(sfx);
    enemy::hideBody(object());
    enemy::switchOff(sfxmissile);
    enemy::freeze(rb.get());
    if (auto* sphere = object().getComponent<SphereCollider>()) sphere->setRadius(kBlastRadius);
    startRoutine(destrcour());
}

Routine launcherAmmo::destrcour() {
    co_await seconds(kRemoval);
    destroy(object());
}

void launcherAmmo::describe(Fields& f) {
    f.field("sfx", sfx);
    f.field("sfxmissile", sfxmissile);
    f.field("rb", rb);
}

}  // namespace dm
