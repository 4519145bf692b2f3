// EnemyAI2_withWaypoints: patrol, the 0.3 s sight test, chase, the delayed shots.
#include "enemies/enemy_ai2_with_waypoints.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/render/animator.hpp"

namespace dm {

namespace {
// Each frame, update picks chase or patrol from the player's distance and the last sight result,
// then moves on to the next waypoint if the current destination is reached. Two flags act as
// throttles, rayflag for the sight test and shootflag for the shots, and each is raised again by
// its own timed routine. The sight test runs last in update, so chase and firing work from a
// result taken in an earlier frame.
constexpr float kChaseStop = 10;
constexpr float kPatrolStop = 2;
constexpr float kArrived = 0.7f;
constexpr float kShotDelay = 1.3f;
constexpr double kSightRearm = 0.3;
}  // namespace

void EnemyAI2_withWaypoints::start() {
    // The field starts at 0, and raycasting does nothing until it is 1; without this line the
    // player would never be seen.
    rayflag = 1;
    target = enemy::findTagged(world(), "Player", "EnemyAI2_withWaypoints");
    anim = object().getComponent<Animator>();
    agent = object().getComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.get())
        a->setAutoBraking(false);
    else
        log("EnemyAI2_withWaypoints: '" + object().path() + "' has no NavMeshAgent");
    hitPlayer = false;
    statePatrolling();
}

void EnemyAI2_withWaypoints::update() {
    SceneObject* player = target.get();
    NavMeshAgent* walker = agent.get();
    // With no player the patrol does not advance either, since the waypoint step lies below this
    // return.
    if (!player || !walker) return;
    Vec3 goal = player->transform().position();
    float d = distance(goal, transform().position());
    if (d <= lookRadius && hitPlayer) {
        walker->setStoppingDistance(kChaseStop);
        transform().lookAt(goal);
        walker->setDestination(goal);
    } else {
        walker->setStoppingDistance(kPatrolStop);
    }
    // The remaining distance means little while a path is still being computed, so that is ruled
    // out first. After a lost chase the walker finishes its way to the last goal before it takes
    // up the next waypoint here.
    if (!walker->pathPending() && walker->remainingDistance() < kArrived) statePatrolling();
    // One delayed shot per frame in sight: they are not merged.
    bool firing = d <= shootingRange && hitPlayer;
    // At 60 frames a second about 78 calls are waiting at once; shootflag turns away those that
    // land during a reload. Calls already queued still fire up to 1.3 s after the player is lost
    // from sight.
    if (firing) invoke("shoot", kShotDelay, [this] { shoot(); });
    // Comes after the patrol step, which clears the same animator flag, so this value is the one
    // that stands for the frame.
    setShooting(firing);
    raycasting();
}

void EnemyAI2_withWaypoints::statePatrolling() {
    if (patrolPoints.empty()) return;
    NavMeshAgent* walker = agent.get();
    auto index = static_cast<std::size_t>(nextPoint);
    if (walker && index < patrolPoints.size() && patrolPoints[index])
        walker->setDestination(patrolPoints[index]->transform().position());
    // Advances even when the entry was empty, so a gap is passed over at the next call. With three
    // points the order is 0, 1, 2, 0.
    nextPoint = (nextPoint + 1) % static_cast<int>(patrolPoints.size());
    showMoving();
    setShooting(false);
}

void EnemyAI2_withWaypoints::raycasting() {
    if (rayflag != 1) return;
    rayflag = 0;
    hitPlayer = enemy::clearSight(world(), spawnPoint.get(), target.get());
    startRoutine(raycastWait());
}

Routine EnemyAI2_withWaypoints::raycastWait() {
    co_await seconds(kSightRearm);
    rayflag = 1;
}

void EnemyAI2_withWaypoints::shoot() {
    showMoving();
    setShooting(true);
    if (shootflag != 1) return;
    enemy::switchOn(shooteffect);
    // The reload begins even if there is no muzzle or projectile to fire.
    shootflag = 0;
    if (SceneObject* muzzle = spawnPoint.get(); muzzle && projectile)
        instantiate(projectile, muzzle->transform().position(), muzzle->transform().rotation());
    startRoutine(shooting());
}

Routine EnemyAI2_withWaypoints::shooting() {
    co_await seconds(reload);
    shootflag = 1;
}

void EnemyAI2_withWaypoints::showMoving() {
    NavMeshAgent* walker = agent.get();
    Animator* a = anim.get();
    if (!walker || !a) return;
    Vec3 v = walker->velocity();
    a->setBool("notMoving", v.x == 0 && v.y == 0 && v.z == 0);
}

void EnemyAI2_withWaypoints::setShooting(bool firing) {
    if (Animator* a = anim.get()) a->setBool("isShooting", firing);
}

void EnemyAI2_withWaypoints::describe(Fields& f) {
    f.field("lookRadius", lookRadius);
    f.field("shootingRange", shootingRange);
    f.field("projectile", projectile);
    f.field("spawnPoint", spawnPoint);
    f.field("patrolPoints", patrolPoints);
    f.field("reload", reload);
    f.field("health", health);
    f.field("distanceFromPlayer", distanceFromPlayer);
    f.field("shooteffect", shooteffect);
}

}  // namespace dm
