// playersbullet1: one velocity at start, aimed at the projectile muzzle.
#include "projectiles/playersbullet1.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/rigidbody.hpp"

#include <glm/geometric.hpp>

namespace dm {

namespace {
// The shot reads the muzzle's position once at start and sets its velocity straight toward it, so
// later movement of the player does not bend its path.
constexpr float kSpeed = 50;
constexpr float kCoincident = 0.00001f;
constexpr int kUpperBody = 0;
constexpr int kProjectileMuzzle = 5;
}  // namespace

void playersbullet1::start() {
    Rigidbody* body = rb.get();
    SceneObject* player = world().findWithTag("Player");
    // The order matters: each child count is tested before that child is fetched. Index 5 needs at
    // least six children under the upper body.
    if (!body || !player || player->childCount() <= kUpperBody ||
        player->child(kUpperBody).childCount() <= kProjectileMuzzle) {
        log("playersbullet1: no rigid body, or no player with a projectile muzzle");
        return;
    }
    Vec3 muzzle = player->child(kUpperBody).child(kProjectileMuzzle).transform().position();
    Vec3 toward = muzzle - transform().position();
    float length = glm::length(toward);
    // Guards the division when the shot starts on the muzzle; it then gets zero velocity.
    // Otherwise an offset of (0,3,4) has length 5 and gives (0,30,40).
    body->setVelocity(length < kCoincident ? Vec3{0, 0, 0} : toward / length * kSpeed);
}

void playersbullet1::describe(Fields& f) { f.field("rb", rb); }

}  // namespace dm
