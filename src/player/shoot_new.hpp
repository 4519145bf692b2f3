// ShootNew: a self-contained mouse-and-keyboard player controller. Mouse look while
// the right button is held, one projectile every 0.2 s whatever the weapon, the
// shared rigid-body movement and jump, and a health that only counts hits.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class Camera;
class Gun;
class Image;
class Rigidbody;

// Where the player's view ray meets the level; the alternative controller's bullets
// aim at its point, the origin while the view meets nothing.
struct ShootNewHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Ref<SceneObject> object;
};

// Layout: child 0 is the pitched head, its child 0 the muzzle; child 1 turns with
// the body's yaw only.
class ShootNew : public Component {
public:
    using Hit = ShootNewHit;

    std::vector<Ref<Image>> crosshairList;
    std::vector<AssetRef<Gun>> gunlist;
    Ref<Rigidbody> rigidbody;
    float Movespeed = 10;
    float gravity = 10;
    float maxVelocityChange = 10;
    bool canJump = true;
    float jumpHeight = 6;
    bool grounded = false;
    float MaxHP = 100;
    float AttackSpeed = 10;
    float Damagedeal = 5;
    float AttackRange = 10;
    float CurrentHp = 0;
    int currentlyEquiped = 0;
    float mouseSensitivity = 5;
    Ref<SceneObject> centerPoint;
    float mouseX = 0;
    float mouseY = 0;
    // Exactly 0 lets a shot through; 1 while the burst wait runs.
    float attackCooldown = 0;
    Ref<SceneObject> shootingpoint;
    Ref<SceneObject> shootingpoint2;
    Ref<Camera> VRcamera;
    TemplateRef projectile;
    static inline Hit hit{};

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionStay(const Collision& collision) override;

    void describe(Fields& f) override;
    std::string validate() const override;

    static void resetStatics() { hit = Hit{}; }

private:
    void gunSwitcher();
    void Change_Model_Crosshair();
    void aim();
    void fire();
    Routine shootburst();
    void CameraControll();
    void MovementInput(Vec3& velocity);
    void JumpInput(Vec3 velocity);
    float CalculateJumpVerticalSpeed() const;
};

}  // namespace dm
