// bossrocket: the offset launch, the impact sequence and the blast test.
#include "projectiles/bossrocket.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
// At start the missile finds the player, draws an offset and a pattern, and gives its body one
// push; after that its own code steers nothing. A contact that is not with another "missile" runs
// the shared explosion with the target and radius stored by start(), then a coroutine removes the
// object.
constexpr float kPush = 50;
constexpr float kRadius = 5;
constexpr double kRemoval = 1;
}  // namespace

// Patterns 0-4 (half the draws), 5-6 and 7-9 push from three different sides.
Vec3 bossrocket::offsetPoint(Vec3 p, float offset, float pattern) {
    if (pattern >= 7) return {p.x + offset, p.y, p.z + offset};
    if (pattern >= 5) return {p.x + offset, p.y, p.z - offset};
    return {p.x - offset, p.y, p.z + offset};
}

void bossrocket::start() {
    // Replaces whatever the member held, so the blast test uses 5 once start() has run.
    radius = kRadius;
    random = static_cast<float>(Component::random().range(1, 5));
    random2 = static_cast<float>(Component::random().range(0, 10));
    target = enemy::findTagged(world(), "Player", "bossrocket");
    if (!target) return;
    stationary = target->transform().position();
    // Only the push is measured from the offset point; the facing below is not. From (0,0,0) with
    // offset 2 and pattern 8 it is (2,0,2), so a player at (10,0,0) gives a force of (400,0,-100).
    Vec3 from = offsetPoint(transform().position(), random, random2);
    if (Rigidbody* body = rb.get()) body->addForce((stationary - from) * kPush, ForceMode::Force);
    transform().lookAt(stationary);
}

// Missiles of one volley pass through each other's contacts untouched.
void bossrocket::onCollisionEnter(const Collision& collision) {
    if (collision.object && collision.object->compareTag("missile")) return;
    enemy::explodeInPlace(object(), explosion, sfx, sfxmissile, rb.get(), target.get(), radius, damagevalue);
    startRoutine(destrcour());
}

Routine bossrocket::destrcour() {
    co_await seconds(kRemoval);
    destroy(object());
}

void bossrocket::describe(Fields& f) {
    f.field("sfx", sfx);
    f.field("sfxmissile", sfxmissile);
    f.field("rb", rb);
    f.field("explosion", explosion);
    f.field("damagevalue", damagevalue);
}

}  // namespace dm
