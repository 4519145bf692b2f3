// turretRay: every 0.3 s, a ray toward a player in range; a full look-at when the
// player is what it meets.
#include "enemies/turret_ray.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace dm {

namespace {
constexpr float kRate = 0.3f;
}  // namespace

void turretRay::start() {
    target = enemy::findTagged(world(), "Player", "turretRay");
    invokeRepeating("ShootingTarget", kRate, kRate, [this] { ShootingTarget(); });
}

void turretRay::ShootingTarget() {
    SceneObject* player = target.get();
    SceneObject* muzzle = spawnPoint.get();
    PhysicsWorld* physics = world().system<PhysicsWorld>();
    if (!player || !muzzle || !physics) return;
    if (!(distance(transform().position(), player->transform().position()) < range)) return;
    Vec3 from = muzzle->transform().position();
    RaycastHit found;
    bool met = physics->raycast(from, player->transform().position() - from, found, kUnlimited, kDefaultRaycastLayers);
    hit = met ? TurretRayHit{found.point, found.normal, found.distance, found.collider, found.object} : TurretRayHit{};
    // May tilt the turret: this look-at is not held level.
    if (met && found.object && found.object->compareTag("Player")) transform().lookAt(*found.transform);
}

void turretRay::describe(Fields& f) {
    f.field("spawnPoint", spawnPoint);
    f.field("range", range);
}

}  // namespace dm
