// The player in a playable level: stats from the saved upgrades, health, the one
// way the world hurts the player (damager), pick-ups, hazards and the death payout.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class Animator;
class Gun;
class Image;
class Material;
class Rigidbody;
class Text;

// Layout: the defeat screen's child 6 holds, at its child 0, the earnings Text.
// The player's child 0 is the upper body: its child 1 holds the hand models (one
// per weapon model index) and its child 5 is the projectile muzzle.
class PlayerManager : public Component {
public:
    std::vector<Ref<Image>> crosshairList;
    Ref<Animator> rbtorso;
    Ref<Animator> rblegs;
    // Cycle order: pistol, rifle, sniper rifle, grenade launcher.
    std::vector<AssetRef<Gun>> gunlist;
    Ref<Rigidbody> rigidbody;
    float Movespeed = 10;
    float gravity = 10;
    float maxVelocityChange = 10;
    bool canJump = true;
    float jumpHeight = 6;
    bool grounded = false;
    float MaxHP = 100;
    float AttackSpeed = 0;
    float Damagedeal = 0;
    float AttackRange = 0;
    int weaponmodels = 0;
    float CurrentHp = 0;
    int currentlyEquiped = 0;
    bool immune = false;
    float mouseSensitivity = 5;
    Ref<SceneObject> centerPoint;
    float mouseX = 0;
    float mouseY = 0;
    Ref<SceneObject> farpointcamera;
    float attackCooldown = 0;
    Ref<SceneObject> hppickeffect;
    Ref<SceneObject> pickupeffect;
    TemplateRef hiteffect;
    Ref<SceneObject> shooteffectposition;
    TemplateRef shooteffectPistol;
    TemplateRef shooteffectRifle;
    TemplateRef shooteffectSniper;
    Ref<SceneObject> soundgrenadelauncher;
    Ref<SceneObject> footstep;
    Ref<Image> hpbar;
    Ref<SceneObject> blur;
    Ref<SceneObject> defeatscreen;
    Ref<SceneObject> Specialweaponpanel;
    Ref<Text> Currammo;
    Ref<SceneObject> snpammo;
    Ref<SceneObject> gmammo;
    Ref<SceneObject> riflepanel;
    Ref<Image> riflefiller;
    bool rifleblocker = false;
    Ref<Text> Announcer;
    AssetRef<Material> currentMaterial;
    // Currency collected in the current level, paid out at victory or death.
    static inline int currency = 0;

    // Stats from the saved upgrades, then the starting weapon.
    void start() override;
    // The weapon switch.
    void update() override;
    // Firing, then movement and aiming, then the rifle cooling.
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    // A lasting contact with "ground" or "platform" grounds the player.
    void onCollisionStay(const Collision& collision) override;

    // Takes a hit, unless the short protection after the previous one is still up.
    void damager(int damgeno);
    // What a beginning contact does, given the other side's object.
    void touched(SceneObject& other);

    void describe(Fields& f) override;
    std::string validate() const override;

    static void resetStatics() { currency = 0; }

private:
    // Movement and aiming, once per physics step.
    void PlayerControls();
    void CameraControll();
    Vec3 MovementSpeed() const;
    void WalkingAnimations();
    void MovementInput(Vec3 targetVelocity, Vec3& velocity, Vec3& velocityChange);
    void JumpInput(Vec3 velocity);
    float CalculateJumpVerticalSpeed() const;

    // Weapons.
    void gunSwitcher();
    void showPanels(int index);
    SceneObject* handModel(int index) const;
    void ShootingControls();
    void fireRifle();
    void fireSniper();
    void fireGrenade();
    void coolRifle();
    void Shoot_Gun();
    bool HasAmmo(int currentAmmo) const { return currentAmmo > 0; }
    void shootburst();
    void shootburstEnd();
    Routine swapweapanim();
    void muzzleEffect(const TemplateRef& effect);
    // The equipped weapon's asset name, for the trace.
    const std::string& weaponName() const;
    void announce(const char* message);
    void showAmmo(int count, int max);
    void setShootAR(bool shooting);

    Routine HitEffect();
    void deathseq();
    void die();
    void takeHealth(SceneObject& pickup);
    void takeCurrency(SceneObject& pickup);
    void takeAmmo(SceneObject& pickup, int& count, int max);
    void refreshHpBar();

    bool deathSeqRan_ = false;
};

}  // namespace dm
