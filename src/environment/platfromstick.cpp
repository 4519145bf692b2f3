// platfromstick: the player keeps its world pose when it climbs on or steps off; the
// physics carries a dynamic body parented under a moving object along with it.
#include "environment/platfromstick.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"

namespace dm {

void platfromstick::onCollisionEnter(const Collision& collision) {
    SceneObject* player = collision.object;
    if (!player || !player->compareTag("Player")) return;
    log("Enter Collision");
    player->transform().setParent(&transform());
}

// Only a player this surface carries is let go: stepping straight onto another
// riding surface may report that one's enter before this one's exit.
void platfromstick::onCollisionExit(const Collision& collision) {
    SceneObject* player = collision.object;
    if (!player || !player->compareTag("Player")) return;
    log("Exit Collsion");
    if (player->parent() == &object()) player->transform().setParent(nullptr);
}

}  // namespace dm
