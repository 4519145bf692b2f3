// sniperBullet: the push toward "Target", the contact table and the delayed removal.
#include "projectiles/sniper_bullet.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
// The shot is aimed at "Target" but damages the player, so start() looks up both. Contact picks
// the removal delay by what was hit, and the coroutine waits that long before destroying the
// object.
constexpr float kPush = 800;
constexpr float kAfterWall = 0.4f;
}  // namespace

void sniperBullet::start() {
    target = enemy::findTagged(world(), "Target", "sniperBullet");
    player = enemy::findTagged(world(), "Player", "sniperBullet");
    // Comes after both lookups, so without a "Target" the shot gets no push but can still hurt the
    // player on contact.
    if (!target) return;
    stationary = target->transform().position();
    // Not normalised: a target 10 units away gives a force of 8000, one 20 units away 16000.
    if (Rigidbody* body = rb.get()) body->addForce((stationary - transform().position()) * kPush, ForceMode::Force);
}

void sniperBullet::onCollisionEnter(const Collision& collision) {
    if (collision.object && collision.object->compareTag("Player")) {
        enemy::hurtPlayer(player.get(), damagevalue);
        time = 0;
    } else {
        time = kAfterWall;
    }
    startRoutine(destrcour());
}

Routine sniperBullet::destrcour() {
    co_await seconds(time);
    destroy(object());
}

void sniperBullet::describe(Fields& f) {
    f.field("rb", rb);
    f.field("damagevalue", damagevalue);
}

}  // namespace dm
