// mine: armed until the player touches it.
#include "projectiles/mine.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"

namespace dm {

// The player is looked up once here, and that reference receives the damage when a contact tagged
// "Player" sets off the explosion and the removal coroutine.
void mine::start() { player = enemy::findTagged(world(), "Player", "mine"); }

void mine::onCollisionEnter(const Collision& collision) {
    // Contacts without an object or with another tag leave the mine armed.
    if (!collision.object || !collision.object->compareTag("Player")) return;
    enemy::switchOn(explosion);
    enemy::hurtPlayer(player.get(), damagevalue);
    time = 0;
    startRoutine(destrcour());
}

Routine mine::destrcour() {
    co_await seconds(time);
    destroy(object());
}

void mine::describe(Fields& f) {
    f.field("damagevalue", damagevalue);
    f.field("explosion", explosion);
}

}  // namespace dm
