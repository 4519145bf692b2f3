// enemyBehavior: the half-second flip and the bump reaction.
#include "enemies/enemy_behavior.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/physics/collision.hpp"

namespace dm {

namespace {
// Swaps the agent's destination on a timer, without asking whether it arrived, and reacts to bumps
// from one tag. Both paths steer through headFor, which leaves the current destination alone when
// the agent or the point is missing.
constexpr float kPatrolRate = 0.5f;
constexpr float kStrayDistance = 7;
}  // namespace

void enemyBehavior::start() {
    agent = object().getComponent<NavMeshAgent>();
    if (!agent) log("enemyBehavior: '" + object().path() + "' has no NavMeshAgent");
    invokeRepeating("patrol", kPatrolRate, kPatrolRate, [this] { patrol(); });
}

// Flips on every call, arrived or not.
void enemyBehavior::patrol() {
    // inA starts false, so the walker is sent to A at 0.5 s, to B at 1.0 s and to A again at 1.5
    // s.
    if (inA) {
        headFor(pointB);
        inA = false;
    } else {
        headFor(pointA);
        inA = true;
    }
}

void enemyBehavior::headFor(const Ref<SceneObject>& point) {
    NavMeshAgent* walker = agent.get();
    if (walker && point) walker->setDestination(point->transform().position());
}

// Only the lower-case tag: the player's usual "Player" leaves it alone.
void enemyBehavior::onCollisionEnter(const Collision& collision) {
    if (!collision.object || !collision.object->compareTag("player")) return;
    Vec3 other = collision.object->transform().position();
    transform().lookAt(other);
    transform().translate(other, Space::Self);
    // Read after the move, so the distances below are measured from where the bump leaves it.
    Vec3 here = transform().position();
    bool farFromA = !pointA || distance(here, pointA->transform().position()) > kStrayDistance;
    bool farFromB = !pointB || distance(here, pointB->transform().position()) > kStrayDistance;
    // Both must be far: 8 from A but 6 from B changes nothing. inA is not touched, so the next
    // timer call flips as if no bump had happened.
    if (farFromA && farFromB) headFor(pointA);
}

void enemyBehavior::describe(Fields& f) {
    f.field("pointA", pointA);
    f.field("pointB", pointB);
}

}  // namespace dm
