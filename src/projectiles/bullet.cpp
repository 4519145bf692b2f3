// bullet: the launch push, the contact table and the delayed removal.
#include "projectiles/bullet.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
constexpr float kPush = 800;
constexpr float kAfterWall = 0.4f;
}  // namespace

void bullet::start() {
    target = enemy::findTagged(world(), "Player", "bullet");
    if (!target) return;
    stationary = target->transform().position();
    // Not normalised: a shot from further away is pushed harder.
    if (Rigidbody* body = rb.get()) body->addForce((stationary - transform().position()) * kPush, ForceMode::Force);
}

void bullet::onCollisionEnter(const Collision& collision) {
    if (collision.object && collision.object->compareTag("Player")) {
        enemy::hurtPlayer(target.get(), damagevalue);
        time = 0;
    } else {
        time = kAfterWall;
    }
    startRoutine(destrcour());
}

Routine bullet::destrcour() {
    co_await seconds(time);
    destroy(object());
}

void bullet::describe(Fields& f) {
    f.field("rb", rb);
    f.field("damagevalue", damagevalue);
}

}  // namespace dm
