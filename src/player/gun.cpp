// Gun: equipping and unequipping move the weapon's numbers on and off the player.
#include "player/gun.hpp"

#include "enemies/enemy.hpp"
#include "player/player_manager.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"

#include <stdexcept>

namespace dm {

namespace {

// Applies a shared weapon asset to whichever player object is passed in. Equipping adds its
// numbers to the PlayerManager and unequipping subtracts them. WeaponHit refreshes the camera
// references, then the model's root tag picks a sphere cast that hits at once or a spawned
// projectile. Both shots find their parts by child index, so the order of children under the
// player and camera matters.
PlayerManager& playerOf(SceneObject& playerController) {
    auto* player = playerController.getComponent<PlayerManager>();
    if (!player) throw std::logic_error("Gun: '" + playerController.path() + "' has no PlayerManager");
    return *player;
}

// Layers 0 and 3: what the hitscan meets.
constexpr int kHitscanLayers = 9;
constexpr float kImpactLifetime = 1;
// The upper body, and under it the projectile muzzle.
constexpr int kUpperBody = 0;
constexpr int kProjectileMuzzle = 5;

SceneObject* childOf(SceneObject* parent, int index) {
    // A null parent is accepted so that lookups can be nested, as SpecialBullet does: a missing
    // level gives null at the end.
    if (!parent || index >= parent->childCount()) return nullptr;
    return &parent->child(index);
}

bool takesHitscanDamage(const SceneObject& target) {
    return target.compareTag("enemy") || target.compareTag("projectile") || target.compareTag("missile");
}

}  // namespace

void Gun::OnEquip(SceneObject& playerController) {
    PlayerManager& player = playerOf(playerController);
    player.AttackRange += weaponrange;
    player.Damagedeal += weaponpower;
    player.AttackSpeed += weaponspeed;
    player.weaponmodels = weaponmodel;
}

void Gun::OnUequip(SceneObject& playerController) {
    PlayerManager& player = playerOf(playerController);
    // Undoes OnEquip by subtracting the current fields, so they must still hold the values that
    // were added: equipping at 5 and unequipping at 3 would leave 2 on the player.
    player.AttackRange -= weaponrange;
    player.Damagedeal -= weaponpower;
    player.AttackSpeed -= weaponspeed;
    player.weaponmodels = weaponmodel;
}

// A gun with no model counts as hitscan.
bool Gun::firesProjectiles() const { return model && model.target->rootTag() == "special"; }

void Gun::WeaponHit(SceneObject& playerController) {
    Camera* camera = Camera::main(playerController.world());
    VRcamera = camera;
    shootingpoint = camera ? childOf(&camera->object(), 0) : nullptr;
    if (firesProjectiles())
        SpecialBullet(playerController);
    else
        SimpleBullet(playerController);
}

void Gun::SimpleBullet(SceneObject& playerController) {
    World& world = playerController.world();
    SceneObject* origin = shootingpoint.get();
    SceneObject* body = childOf(&playerController, kUpperBody);
    auto* physics = world.system<PhysicsWorld>();
    if (!origin || !body || !physics) {
        world.log("Gun: no head camera shooting point, upper body or physics to shoot with");
        return;
    }
    RaycastHit hit;
    // The cast starts at the camera's first child but follows the upper body's forward, so turning
    // the body aims the shot.
    if (!physics->sphereCast(origin->transform().position(), crosshair, body->transform().forward(), hit,
                             weaponrange, kHitscanLayers))
        return;
    // The tag alone is not enough: the hit object itself must carry an Enemy. Damage is the
    // player's total Damagedeal, not just this gun's weaponpower. The impact effect below appears
    // whatever was hit.
    if (takesHitscanDamage(*hit.object))
        if (auto* enemy = hit.object->getComponent<Enemy>()) enemy->TakeDamage(playerOf(playerController).Damagedeal, assetName());
    if (!impactEffect) return;
    SceneObject& effect = world.instantiate(*impactEffect.target, hit.point, lookRotation(hit.normal));
    world.destroy(effect, kImpactLifetime);
}

void Gun::SpecialBullet(SceneObject& playerController) {
    World& world = playerController.world();
    SceneObject* muzzle = childOf(childOf(&playerController, kUpperBody), kProjectileMuzzle);
    specialGun = muzzle;
    if (!muzzle || !typeOfAmmo) {
        world.log("Gun: no projectile muzzle or no typeOfAmmo to fire");
        return;
    }
    Transform& at = muzzle->transform();
    SceneObject& shot = world.instantiate(*typeOfAmmo.target, at.position(), at.rotation());
    // The shot takes the muzzle's rotation but is pushed along the player root's forward. Without
    // a Rigidbody it still spawns, unpushed.
    if (auto* body = shot.getComponent<Rigidbody>())
        body->addForce(playerController.transform().forward() * projectileForce, ForceMode::Force);
}

void Gun::describe(Fields& f) {
    f.field("impactEffect", impactEffect);
    f.field("model", model);
    f.field("typeOfAmmo", typeOfAmmo);
    f.field("weaponpower", weaponpower);
    f.field("weaponspeed", weaponspeed);
    f.field("weaponrange", weaponrange);
    f.field("crosshair", crosshair);
    f.field("weaponmodel", weaponmodel);
    f.field("projectileForce", projectileForce);
}

}  // namespace dm
