// TurretBurst: sight test, tracking and the 5 s + n x 2.5 s burst rhythm.
#include "enemies/turret_burst.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"

namespace dm {

namespace {
// Aims and fires on two separate clocks that meet in hitPlayer. Each frame, update renews the
// sight result when it is due and turns base and gun toward an engaged player, while a repeating
// call starts a burst if engaged holds at that moment. start has to find the target first, because
// without one engaged stays false.
constexpr float kFirstCall = 5;
constexpr float kCallRate = 2.5f;
constexpr double kBetweenShots = 0.1;
constexpr double kSightRearm = 0.3;
constexpr float kAimAbovePivot = 0.5f;
constexpr int kGun = 1;
}  // namespace

void TurretBurst::start() {
    hitPlayer = false;
    target = enemy::findTagged(world(), "Player", "TurretBurst");
    invokeRepeating("TargetingSystem", kFirstCall, kCallRate, [this] { TargetingSystem(); });
}

bool TurretBurst::engaged() const {
    SceneObject* player = target.get();
    // The distance is fresh, but hitPlayer can be about 0.3 s old; a player at exactly range
    // counts as out.
    return player && hitPlayer && distance(transform().position(), player->transform().position()) < range;
}

void TurretBurst::update() {
    raycasting();
    if (!engaged()) return;
    Vec3 aim = target->transform().position();
    // Base before gun: the gun is its child, so turning the base afterwards would swing the gun
    // off its aim.
    transform().lookAt(enemy::levelPoint(transform(), aim));
    if (object().childCount() > kGun) object().child(kGun).transform().lookAt(aim + Vec3{0, kAimAbovePivot, 0});
}

void TurretBurst::raycasting() {
    if (rayflag != 1) return;
    rayflag = 0;
    hitPlayer = enemy::clearSight(world(), spawnPoint.get(), target.get());
    startRoutine(raycastWait());
}

Routine TurretBurst::raycastWait() {
    co_await seconds(kSightRearm);
    rayflag = 1;
}

void TurretBurst::TargetingSystem() {
    if (engaged()) startRoutine(shootburst());
}

void TurretBurst::Shoot() { startRoutine(shootburst()); }

void TurretBurst::fireOne(const Ref<SceneObject>& flash) {
    enemy::switchOn(flash);
    SceneObject* muzzle = spawnPoint.get();
    if (!projectile || !muzzle) return;
    instantiate(projectile, muzzle->transform().position(), muzzle->transform().rotation());
}

// Once begun a burst completes, whatever the sight test says meanwhile.
Routine TurretBurst::shootburst() {
    // Shots leave at about 0, 0.1 and 0.2 s, each from the muzzle's pose at that moment, so a
    // burst follows the tracking.
    fireOne(effect);
    co_await seconds(kBetweenShots);
    fireOne(effect2);
    co_await seconds(kBetweenShots);
    fireOne(effect3);
}

void TurretBurst::describe(Fields& f) {
    f.field("range", range);
    f.field("projectile", projectile);
    f.field("spawnPoint", spawnPoint);
    f.field("effect", effect);
    f.field("effect2", effect2);
    f.field("effect3", effect3);
}

}  // namespace dm
