// homingprojectile: the flight set on the transform, the contact table, two removals.
#include "projectiles/homingprojectile.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
constexpr float kSpeed = 20;
constexpr float kLifetime = 10;
constexpr float kAfterPlayer = 0.1f;
constexpr float kAfterOther = 1;
}  // namespace

void homingprojectile::start() {
    target = enemy::findTagged(world(), "Player", "homingprojectile");
    destroytime2 = kLifetime;
    startRoutine(destrcour2());
}

// Set directly, not through the body: it keeps homing after its impact too.
void homingprojectile::update() {
    SceneObject* player = target.get();
    if (!player) return;
    Vec3 goal = player->transform().position();
    transform().setPosition(moveTowards(transform().position(), goal, kSpeed * Component::time().deltaTime()));
    transform().lookAt(goal);
}

void homingprojectile::onCollisionEnter(const Collision& collision) {
    impact();
    SceneObject* player = target.get();
    if (collision.object && collision.object->compareTag("Player")) {
        enemy::hurtPlayer(player, damagevalue);
        destroytime = kAfterPlayer;
    } else {
        if (player && distance(transform().position(), player->transform().position()) < static_cast<float>(radius))
            enemy::hurtPlayer(player, damagevalue);
        destroytime = kAfterOther;
    }
    startRoutine(destrcour());
}

// Its body stays visible: only the effects and the physics change.
void homingprojectile::impact() {
    enemy::switchOn(explosion);
    enemy::switchOn(sfx);
    enemy::switchOff(sfxmissile);
    enemy::freeze(rb.get());
}

Routine homingprojectile::destrcour() {
    co_await seconds(destroytime);
    destroy(object());
}

Routine homingprojectile::destrcour2() {
    co_await seconds(destroytime2);
    destroy(object());
}

void homingprojectile::describe(Fields& f) {
    f.field("sfx", sfx);
    f.field("sfxmissile", sfxmissile);
    f.field("rb", rb);
    f.field("explosion", explosion);
}

}  // namespace dm
