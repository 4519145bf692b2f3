// EnemyAI1: level turn, aimed upper part, the 5 s + n x 2.5 s firing rhythm.
#include "enemies/enemy_ai1.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"

namespace dm {

namespace {
// Aims every frame and fires on a separate timer, both gated by the same range test. start finds
// the player and arms the repeating call; a tick that finds the player in range starts a burst
// routine. The burst lasts 0.2 s against a 2.5 s tick, so timed bursts do not overlap.
constexpr float kFirstCall = 5;
constexpr float kCallRate = 2.5f;
constexpr double kBetweenShots = 0.1;
constexpr float kAimAbovePivot = 0.5f;
}  // namespace

void EnemyAI1::start() {
    target = enemy::findTagged(world(), "Player", "EnemyAI1");
    invokeRepeating("TargetingSystem", kFirstCall, kCallRate, [this] { TargetingSystem(); });
}

bool EnemyAI1::inRange() const {
    // A lost player counts as out of range, which is what lets update use target without a null
    // test.
    SceneObject* player = target.get();
    return player && distance(transform().position(), player->transform().position()) < range;
}

void EnemyAI1::update() {
    if (!inRange()) return;
    Vec3 aim = target->transform().position();
    transform().lookAt(enemy::levelPoint(transform(), aim));
    // Turned after the object itself, because the parent's turn carries the child with it and
    // would spoil an aim set earlier.
    if (object().childCount() > 0) object().child(0).transform().lookAt(aim + Vec3{0, kAimAbovePivot, 0});
}

void EnemyAI1::TargetingSystem() {
    if (inRange()) startRoutine(shootburst());
}

void EnemyAI1::Shoot() { startRoutine(shootburst()); }

void EnemyAI1::fireOne() {
    SceneObject* muzzle = spawnPoint.get();
    if (!projectile || !muzzle) return;
    instantiate(projectile, muzzle->transform().position(), muzzle->transform().rotation());
}

// The muzzle is read anew for every shot: the aim moves during a burst.
Routine EnemyAI1::shootburst() {
    // Shots leave at 0, 0.1 and 0.2 s after the burst starts.
    fireOne();
    co_await seconds(kBetweenShots);
    fireOne();
    co_await seconds(kBetweenShots);
    fireOne();
}

void EnemyAI1::describe(Fields& f) {
    f.field("range", range);
    f.field("projectile", projectile);
    f.field("spawnPoint", spawnPoint);
}

}  // namespace dm
