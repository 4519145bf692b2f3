// TurretHard: sight test, tracking, the spinning barrel and single shots.
#include "enemies/turret_hard.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
// Keeps three things going at different paces: a sight test about every 0.3 s, aiming on each
// frame the player is engaged, and a chance to fire 5 s after start and every 2.5 s from then on.
// The stored sight result and a fresh distance check gate both aiming and firing through engaged,
// while the barrel turns regardless.
constexpr float kFirstCall = 5;
constexpr float kCallRate = 2.5f;
constexpr double kSightRearm = 0.3;
constexpr float kAimAbovePivot = 0.5f;
constexpr float kSpinPerFrame = 2;
constexpr int kGun = 1;
constexpr int kBarrel = 1;
}  // namespace

void TurretHard::start() {
    hitPlayer = false;
    target = enemy::findTagged(world(), "Player", "TurretHard");
    invokeRepeating("TargetingSystem", kFirstCall, kCallRate, [this] { TargetingSystem(); });
}

bool TurretHard::engaged() const {
    SceneObject* player = target.get();
    return player && hitPlayer && distance(transform().position(), player->transform().position()) < range;
}

void TurretHard::update() {
    // Comes first so that the engaged test below works with this frame's sight result whenever a
    // new one is due.
    raycasting();
    if (engaged()) track();
    spinBarrel();
}

void TurretHard::track() {
    Vec3 aim = target->transform().position();
    transform().lookAt(enemy::levelPoint(transform(), aim));
    if (object().childCount() > kGun) object().child(kGun).transform().lookAt(aim + Vec3{0, kAimAbovePivot, 0});
}

// A fixed step per frame: the spin rate follows the frame rate.
void TurretHard::spinBarrel() {
    if (object().childCount() <= kGun) return;
    SceneObject& gun = object().child(kGun);
    // Self space keeps the spin on the barrel's own axis wherever the gun points. At 60 frames a
    // second, 2 degrees a frame make 120 degrees a second; at 30 frames they make 60.
    if (gun.childCount() > kBarrel) gun.child(kBarrel).transform().rotate(Vec3{0, 0, kSpinPerFrame}, Space::Self);
}

void TurretHard::raycasting() {
    if (rayflag != 1) return;
    // Stays 0 until raycastWait sets it back to 1, so the frames in between cast no ray and start
    // no second wait.
    rayflag = 0;
    hitPlayer = enemy::clearSight(world(), spawnPoint.get(), target.get());
    startRoutine(raycastWait());
}

Routine TurretHard::raycastWait() {
    co_await seconds(kSightRearm);
    rayflag = 1;
}

void TurretHard::TargetingSystem() {
    if (engaged()) Shoot();
}

void TurretHard::Shoot() {
    SceneObject* muzzle = spawnPoint.get();
    if (!projectile || !muzzle) return;
    SceneObject* shot = instantiate(projectile, muzzle->transform().position(), muzzle->transform().rotation());
    // The shot has already been made at this point, so returning early leaves out nothing but log
    // lines.
    if (!world().logWanted()) return;  // development lines: only made when someone reads them
    Rigidbody* body = shot ? shot->getComponent<Rigidbody>() : nullptr;
    if (body) log(enemy::vectorText(body->object().transform().position()));
    else log("TurretHard: the shot has no rigid body");
    log(enemy::vectorText(muzzle->transform().position()));
    if (SceneObject* player = target.get()) log(enemy::vectorText(player->transform().position()));
}

void TurretHard::describe(Fields& f) {
    f.field("range", range);
    f.field("projectile", projectile);
    f.field("spawnPoint", spawnPoint);
}

}  // namespace dm
