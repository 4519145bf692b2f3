// Oldplayercontroller: health has no floor and no consequence; it only shows in
// the health bar.
#include "player/oldplayercontroller.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/animator.hpp"
#include "platform/ui/image.hpp"

#include <algorithm>

namespace dm {

namespace {
// Drives a player from held keys and physics callbacks. Each update walks, then jumps, then copies
// Health to the bar, so a change made after that shows on the next update. Pick-ups heal while
// their trigger is touched, mines hurt on entry, and collisions both mark the player grounded and
// take off health. A mine's removal is left to a routine that outlasts the callback.
constexpr float kWalkSpeed = 3;
constexpr int kHeal = 25;
constexpr int kMineHurt = 25;
constexpr double kPause = 1;
constexpr int kBlastEffect = 0;

struct WalkKey {
    Key key;
    Vec3 direction;
};
// Checked in this order: W, A, D, S.
constexpr WalkKey kWalkKeys[] = {
    {Key::W, {0, 0, 1}}, {Key::A, {-1, 0, 0}}, {Key::D, {1, 0, 0}}, {Key::S, {0, 0, -1}}};
}  // namespace

void Oldplayercontroller::update() {
    walk();
    jump();
    // The cast avoids integer division: 75 fills 0.75 rather than 0. Negative health shows as an
    // empty bar, since setFillAmount clamps.
    if (Image* bar = health.get()) bar->setFillAmount(static_cast<float>(Health) / 100);
}

void Oldplayercontroller::walk() {
    Animator* animator = anim.get();
    for (const WalkKey& k : kWalkKeys) {
        if (!input().getKey(k.key)) continue;
        // Each held key adds its own step, so W and S cancel out, while W with D moves 3 along
        // both axes, about 4.24 units a second.
        transform().translate(k.direction * kWalkSpeed * time().deltaTime());
        if (animator) animator->setBool("Walk", true);
    }
    for (const WalkKey& k : kWalkKeys)
        if (input().getKeyUp(k.key) && animator) animator->setBool("Walk", false);
}

void Oldplayercontroller::jump() {
    if (!input().getKeyDown(Key::Space) || isgrounded != 1) return;
    if (Rigidbody* body = rb.get()) body->addForce(transform().up() * static_cast<float>(jumpforce), ForceMode::Force);
}

void Oldplayercontroller::onTriggerStay(Collider& other) {
    if (other.object().compareTag("Healthpick")) pickHealth(other.object());
}

void Oldplayercontroller::onTriggerEnter(Collider& other) {
    if (other.object().compareTag("mine")) stepOnMine(other.object());
}

void Oldplayercontroller::pickHealth(SceneObject& pickup) {
    // Capped at full health: 90 becomes 100, not 115.
    Health = std::min(Health + kHeal, 100);
    destroy(pickup);
    startRoutine(pickupPause());
}

// The pause does nothing after its wait.
Routine Oldplayercontroller::pickupPause() { co_await seconds(kPause); }

void Oldplayercontroller::stepOnMine(SceneObject& mine) {
    Health -= kMineHurt;
    if (mine.childCount() > kBlastEffect) mine.child(kBlastEffect).setActive(true);
    startRoutine(mineBlast(Ref<SceneObject>(mine)));
}

// The blast shows for a second before the mine goes.
Routine Oldplayercontroller::mineBlast(Ref<SceneObject> mine) {
    co_await seconds(kPause);
    // The mine may have been removed during the wait, so the weak reference is resolved only now
    // and an empty one is skipped.
    if (SceneObject* m = mine.get()) destroy(*m);
}

void Oldplayercontroller::onCollisionEnter(const Collision& collision) {
    if (!collision.object) return;
    const SceneObject& other = *collision.object;
    if (other.compareTag("ground") || other.compareTag("platform")) {
        log("grounded");
        isgrounded = 1;
    }
    if (other.compareTag("projectile")) Health -= 25;
    if (other.compareTag("missile")) Health -= 40;
    if (other.compareTag("bullet")) Health -= 4;
}

void Oldplayercontroller::describe(Fields& f) {
    f.field("anim", anim);
    f.field("rb", rb);
    f.field("jumpforce", jumpforce);
    f.field("Health", Health);
    f.field("health", health);
}

}  // namespace dm
