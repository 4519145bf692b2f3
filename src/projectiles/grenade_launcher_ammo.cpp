// GrenadeLauncherAmmo: counts its fuse down in game time and explodes once.
#include "projectiles/grenade_launcher_ammo.hpp"

#include "enemies/enemy.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/renderer.hpp"
#include "player/player_manager.hpp"

namespace dm {

namespace {
// The fuse starts at delay and loses the frame time on each update. When it runs out, the mesh is
// hidden, the sound is switched on and Explode() handles the effect, the pushes and the damage.
// The object itself stays for this many seconds more before it is removed.
constexpr float kRemovalDelay = 1;
}

void GrenadeLauncherAmmo::start() {
    playerManager = world().findObjectOfType<PlayerManager>();
    countdown = delay;
}

void GrenadeLauncherAmmo::update() {
    countdown -= time().deltaTime();
    // The countdown stays at or below zero while the object waits for removal, so hasExploded is
    // what stops a second blast.
    if (countdown > 0 || hasExploded) return;
    if (object().childCount() > 0)
        if (auto* mesh = object().child(0).getComponent<Renderer>()) mesh->setEnabled(false);
    if (SceneObject* sound = nadesound.get()) sound->setActive(true);
    Explode();
    hasExploded = true;
}

// Every collider counts: an enemy with two colliders inside is hurt and pushed
// twice, and there is no fall-off in the damage.
void GrenadeLauncherAmmo::Explode() {
    Vec3 centre = transform().position();
    if (explosionEffect) instantiate(explosionEffect, centre, transform().rotation());
    PlayerManager* player = playerManager.get();
    // Only the damage depends on the manager; the effect, the pushes and the removal still happen
    // without it.
    if (!player) log("GrenadeLauncherAmmo: no PlayerManager in the scene; the blast deals no damage");
    auto* physics = world().system<PhysicsWorld>();
    if (physics) {
        for (Collider* collider : physics->overlapSphere(centre, radius, kAllLayers)) {
            SceneObject& hit = collider->object();
            if (auto* body = hit.getComponent<Rigidbody>())
                body->addExplosionForce(force, centre, radius, ForceMode::Force);
            // Damage is read from the player at the moment of the blast, not when the grenade was
            // launched.
            if (auto* enemy = hit.getComponent<Enemy>(); enemy && player) enemy->TakeDamage(player->Damagedeal, "grenade");
        }
    }
    destroy(object(), kRemovalDelay);
}

void GrenadeLauncherAmmo::describe(Fields& f) {
    f.field("delay", delay);
    f.field("radius", radius);
    f.field("force", force);
    f.field("explosionEffect", explosionEffect);
    f.field("nadesound", nadesound);
}

}  // namespace dm
