// A weapon's numbers, shared as a data asset: what it adds to the player's stats
// while equipped, and what its shots need.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/world.hpp"

namespace dm {

class Camera;

class Gun : public DataAsset {
public:
    // Set on every shot: the main camera and its shooting point.
    Ref<Camera> VRcamera;
    TemplateRef impactEffect;
    // The weapon's model; a root tagged "special" makes it fire projectiles.
    TemplateRef model;
    TemplateRef typeOfAmmo;
    float weaponpower = 0;
    // Seconds between shots.
    float weaponspeed = 0;
    float weaponrange = 0;
    // Radius of the hitscan sphere cast.
    float crosshair = 0;
    // Index of this weapon's model among the player's hand models.
    int weaponmodel = 0;
    Ref<SceneObject> shootingpoint;
    Ref<SceneObject> specialGun;
    float projectileForce = 40;

    // Add and remove this weapon's numbers on the player's PlayerManager.
    void OnEquip(SceneObject& playerController);
    void OnUequip(SceneObject& playerController);
    // One shot: a hitscan from the head camera, or the projectile of a "special" model.
    void WeaponHit(SceneObject& playerController);
    // Whether the model's root is tagged "special".
    bool firesProjectiles() const;

    void describe(Fields& f) override;

private:
    void SimpleBullet(SceneObject& playerController);
    void SpecialBullet(SceneObject& playerController);
};

}  // namespace dm
