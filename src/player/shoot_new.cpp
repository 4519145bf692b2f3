// ShootNew: the frame tick cycles the weapon index and keeps every crosshair hidden;
// the physics tick aims, fires, turns, moves, jumps and applies the own gravity.
#include "player/shoot_new.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/camera.hpp"
#include "platform/ui/image.hpp"
#include "player/gun.hpp"
#include "player/velocity_change.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace dm {

namespace {
// Drives a player seen through the main camera, with the mouse turning the body and head. The
// frame tick handles the weapon index and the crosshairs, while the physics tick does the rest in
// a fixed order: aim, fire, turn, move, jump, gravity. start must have looked up the rigidbody,
// camera and shooting points, and each later use copes with one that was not found. The cooldown
// flag links fire to the routine that reopens it, and grounded links the contact callback to the
// next physics step.
constexpr double kBurst = 0.2;
constexpr float kPitchLimit = 50;
constexpr int kRightMouse = 1;
// Layers 0 and 3, as the main player's hitscan.
constexpr int kHitscanLayers = 9;
constexpr int kHead = 0;
constexpr int kMuzzle = 0;
constexpr int kYawChild = 1;
constexpr int kCameraShootingPoint = 1;

// Accepts a null parent and passes the null on, so lookups can be nested without a check at each
// level. The index must not be negative.
SceneObject* childOf(SceneObject* parent, int index) {
    if (!parent || index >= parent->childCount()) return nullptr;
    return &parent->child(index);
}
}  // namespace

void ShootNew::start() {
    rigidbody = object().getComponent<Rigidbody>();
    VRcamera = Camera::main(world());
    // The muzzle is the first child of the head, itself the first child of the player. A missing
    // level gives null, and fire then logs instead of shooting.
    shootingpoint = childOf(childOf(&object(), kHead), kMuzzle);
    Camera* camera = VRcamera.get();
    shootingpoint2 = childOf(camera ? &camera->object() : nullptr, kCameraShootingPoint);
}

// --- frame tick ---------------------------------------------------------------------

void ShootNew::update() {
    gunSwitcher();
    Change_Model_Crosshair();
}

void ShootNew::gunSwitcher() {
    if (!input().getKeyDown(Key::L)) return;
    // With three weapons the index goes 0, 1, 2 and back to 0. Only the index changes; fire
    // launches the same template whatever it is.
    int last = static_cast<int>(gunlist.size()) - 1;
    currentlyEquiped = currentlyEquiped == last ? 0 : currentlyEquiped + 1;
}

// Nothing here ever shows a crosshair. The weapons' models are stored templates,
// not objects of the scene, so there is no model in the level to hide.
void ShootNew::Change_Model_Crosshair() {
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (std::size_t i = 0; i < gunlist.size() && i < crosshairList.size(); ++i)
        if (Image* crosshair = crosshairList[i].get()) crosshair->setEnabled(false);
}

// --- physics tick -------------------------------------------------------------------

void ShootNew::fixedUpdate() {
    // Aiming and firing use the pose left by the previous step. Turning comes before
    // MovementInput, which reads the body's new rotation, and MovementInput before JumpInput,
    // which needs the velocity it fills in.
    aim();
    fire();
    CameraControll();
    Vec3 velocity{0, 0, 0};
    if (Rigidbody* body = rigidbody.get()) {
        MovementInput(velocity);
        JumpInput(velocity);
        body->addForce({0, -gravity * body->mass(), 0}, ForceMode::Force);
    }
    // Cleared after the jump has read it; a lasting contact must set it again before the next
    // jump.
    grounded = false;
}

// The view ray of the main camera, so the bullets fly where the player looks.
void ShootNew::aim() {
    Camera* camera = VRcamera.get();
    auto* physics = world().system<PhysicsWorld>();
    RaycastHit found;
    // The null tests come first, so the ray is cast only when both the camera and the physics
    // world exist.
    if (!camera || !physics ||
        !physics->raycast(camera->transform().position(), camera->transform().forward(), found, kUnlimited,
                          kHitscanLayers)) {
        // A miss resets the result, so hit does not keep the target of an earlier step.
        hit = Hit{};
        return;
    }
    hit = Hit{found.point, found.normal, found.object};
}

void ShootNew::fire() {
    if (!input().getButton("Fire1") || attackCooldown != 0) return;
    // Here 0 means ready and 1 means waiting. The wait starts even when there is nothing to
    // launch, which keeps the log line to one per burst while the button is held.
    attackCooldown = 1;
    SceneObject* muzzle = shootingpoint.get();
    if (projectile && muzzle)
        instantiate(projectile, muzzle->transform().position(), muzzle->transform().rotation());
    else
        log("ShootNew on '" + object().path() + "': no projectile or no shooting point to fire from");
    startRoutine(shootburst());
}

// The delay caps a held button at about five shots a second.
Routine ShootNew::shootburst() {
    co_await seconds(kBurst);
    attackCooldown = 0;
}

// Mouse up lowers mouseY, which tilts the head up.
void ShootNew::CameraControll() {
    if (input().getMouseButton(kRightMouse)) {
        mouseX += input().getAxis("Mouse X") * mouseSensitivity;
        mouseY -= input().getAxis("Mouse Y") * mouseSensitivity;
    }
    // Clamped on the stored value, not just the rotation, so no excess builds up: 48 plus 5 is
    // kept as 50, and moving back takes effect at once.
    mouseY = clamp(mouseY, -kPitchLimit, kPitchLimit);
    // The body gets the yaw alone, which keeps movement level while looking up or down. The
    // children are set after it, since turning the parent later would carry them along.
    transform().setRotation(euler(0, mouseX, 0));
    if (SceneObject* head = childOf(&object(), kHead)) head->transform().setRotation(euler(mouseY, mouseX, 0));
    if (SceneObject* yaw = childOf(&object(), kYawChild)) yaw->transform().setRotation(euler(0, mouseX, 0));
}

// Not normalised: a diagonal moves faster than a straight line.
void ShootNew::MovementInput(Vec3& velocity) {
    Rigidbody& body = *rigidbody.get();
    Vec3 stick{input().getAxis("Horizontal"), 0, input().getAxis("Vertical")};
    Vec3 target = transform().rotation() * stick * Movespeed;
    // Read before the push, so the caller receives the velocity that JumpInput combines with the
    // jump speed.
    velocity = body.velocity();
    body.addForce(clampedVelocityChange(target, velocity, maxVelocityChange), ForceMode::VelocityChange);
}

void ShootNew::JumpInput(Vec3 velocity) {
    // Holding the button jumps again at each new grounded step. Testing grounded first also means
    // a jump cannot be repeated in mid-air.
    if (!grounded || !canJump || !input().getButton("Jump")) return;
    rigidbody.get()->setVelocity({velocity.x, CalculateJumpVerticalSpeed(), velocity.z});
}

// Height 5 with gravity 10 gives the root of 100, a launch speed of 10 that rises 5 before gravity
// stops it.
float ShootNew::CalculateJumpVerticalSpeed() const { return std::sqrt(2 * jumpHeight * gravity); }

// --- contacts -----------------------------------------------------------------------

// Any lasting contact grounds, walls included: no tag is tested.
void ShootNew::onCollisionStay(const Collision&) { grounded = true; }

// Only the beginning of a contact costs health, so an object that keeps touching is counted once.
// A missile takes 100 down to 60.
void ShootNew::onCollisionEnter(const Collision& collision) {
    if (!collision.object) return;
    const SceneObject& other = *collision.object;
    if (other.compareTag("projectile")) CurrentHp -= 25;
    if (other.compareTag("missile")) CurrentHp -= 40;
    if (other.compareTag("bullet")) CurrentHp -= 4;
}

// Spare crosshair images are accepted; only fewer images than weapons is reported, as with 3
// images for 4 weapons.
std::string ShootNew::validate() const {
    if (crosshairList.size() < gunlist.size())
        return "crosshairList has " + std::to_string(crosshairList.size()) + " images for " +
               std::to_string(gunlist.size()) + " weapons";
    return {};
}

// The rigidbody and camera are not listed because start finds them. It also replaces both shooting
// points, whatever was set for them.
void ShootNew::describe(Fields& f) {
    f.field("crosshairList", crosshairList);
    f.field("gunlist", gunlist);
    f.field("gravity", gravity);
    f.field("maxVelocityChange", maxVelocityChange);
    f.field("canJump", canJump);
    f.field("jumpHeight", jumpHeight);
    f.field("MaxHP", MaxHP);
    f.field("AttackSpeed", AttackSpeed);
    f.field("Damagedeal", Damagedeal);
    f.field("AttackRange", AttackRange);
    f.field("CurrentHp", CurrentHp);
    f.field("currentlyEquiped", currentlyEquiped);
    f.field("mouseSensitivity", mouseSensitivity);
    f.field("centerPoint", centerPoint);
    f.field("shootingpoint", shootingpoint);
    f.field("shootingpoint2", shootingpoint2);
    f.field("projectile", projectile);
}

}  // namespace dm
