// EnemyAI2: chase within the look radius; beyond it the last destination stands.
#include "enemies/enemy_ai2.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"

namespace dm {

void EnemyAI2::start() {
    agent = object().getComponent<NavMeshAgent>();
    if (!agent) log("EnemyAI2: '" + object().path() + "' has no NavMeshAgent");
    // A copy of a template cannot name a scene object: it looks for the player.
    if (!target) target = enemy::findTagged(world(), "Player", "EnemyAI2");
}

void EnemyAI2::update() {
    SceneObject* player = target.get();
    NavMeshAgent* walker = agent.get();
    if (!player || !walker) return;
    Vec3 goal = player->transform().position();
    float d = distance(goal, transform().position());
    if (d > lookRadius) return;
    walker->setDestination(goal);
    if (d <= walker->stoppingDistance()) transform().lookAt(goal);
}

void EnemyAI2::describe(Fields& f) {
    f.field("lookRadius", lookRadius);
    f.field("target", target);
}

}  // namespace dm
