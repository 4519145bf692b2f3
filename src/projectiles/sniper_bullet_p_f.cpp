// SniperBulletPF: the muzzle speed along its own forward axis, damage on contact.
#include "projectiles/sniper_bullet_p_f.hpp"

#include "enemies/enemy.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "player/player_manager.hpp"

namespace dm {

namespace {
constexpr float kMaxSpeed = 200;
}

void SniperBulletPF::awake() {
    playerManager = world().findObjectOfType<PlayerManager>();
    rigidbody = object().getComponent<Rigidbody>();
    if (Rigidbody* body = rigidbody.get()) body->setVelocity(transform().forward() * bulletSpeed);
}

// Every contact counts: a bounce back onto the same enemy hurts it again.
void SniperBulletPF::onCollisionEnter(const Collision& collision) {
    if (!collision.object) return;
    auto* enemy = collision.object->getComponent<Enemy>();
    PlayerManager* player = playerManager.get();
    if (enemy && player) enemy->TakeDamage(player->Damagedeal, "sniper bullet");
}

std::string SniperBulletPF::validate() const {
    if (bulletSpeed < 0 || bulletSpeed > kMaxSpeed) return "bulletSpeed must lie within 0 to 200";
    return {};
}

void SniperBulletPF::describe(Fields& f) {
    f.field("gunObj", gunObj);
    f.field("targetObj", targetObj);
    f.field("bulletSpeed", bulletSpeed);
    f.field("distance", distance);
}

}  // namespace dm
