// The shared enemy steps; see enemy_support.hpp.
#include "enemies/enemy_support.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/renderer.hpp"
#include "player/player_manager.hpp"

#include <algorithm>
#include <cstdio>

namespace dm::enemy {

namespace {
// Stateless helpers that the enemy components call with references that may be empty; a missing
// object makes a step do nothing instead of failing. explodeInPlace chains several of them into
// one impact and leaves removing the missile to its caller.
constexpr int kBodyChild = 1;
}

SceneObject* findTagged(World& world, const char* tag, const char* who) {
    SceneObject* found = world.findWithTag(tag);
    // The null is still returned after the log line, so callers have to test what they stored.
    if (!found) world.log(std::string(who) + ": no object tagged '" + tag + "' in the scene");
    return found;
}

void switchOn(const Ref<SceneObject>& target) {
    if (SceneObject* o = target.get()) o->setActive(true);
}

void switchOff(const Ref<SceneObject>& target) {
    if (SceneObject* o = target.get()) o->setActive(false);
}

// A turner at height 2 and a target at (5, 7, 1) give (5, 2, 1), so looking at the result adds no
// pitch.
Vec3 levelPoint(const Transform& turner, Vec3 target) { return {target.x, turner.position().y, target.z}; }

bool clearSight(World& world, const SceneObject* muzzle, const SceneObject* player) {
    if (!muzzle || !player) return false;
    PhysicsWorld* physics = world.system<PhysicsWorld>();
    // linecast reports a hit, hence the negation. A world without a physics system counts as clear
    // sight.
    return !physics ||
           !physics->linecast(muzzle->transform().position(), player->transform().position(), nullptr, kSightMask);
}

void hurtPlayer(SceneObject* player, int damage) {
    if (!player) return;
    if (PlayerManager* manager = player->getComponent<PlayerManager>()) manager->damager(damage);
}

void hideBody(SceneObject& projectile) {
    // Child 1 exists only from two children upward, so an object with one child is left as it is.
    if (projectile.childCount() <= kBodyChild) return;
    if (Renderer* r = projectile.child(kBodyChild).getComponent<Renderer>()) r->setEnabled(false);
}

void freeze(Rigidbody* body) {
    if (!body) return;
    body->setUseGravity(false);
    body->setKinematic(true);
}

VectorText vectorText(Vec3 v) {
    VectorText out;
    // snprintf returns the length the full text would need, which can exceed the buffer, or a
    // negative number on failure. The clamp below turns 100 into 95 and -1 into 0, keeping view()
    // inside the array.
    const int n = std::snprintf(out.text, sizeof out.text, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x),
                                static_cast<double>(v.y), static_cast<double>(v.z));
    // A longer text is cut where the buffer ends, as it always was.
    out.length = std::clamp(n, 0, static_cast<int>(sizeof out.text) - 1);
    return out;
}

void explodeInPlace(SceneObject& missile, const Ref<SceneObject>& explosion, const Ref<SceneObject>& sfx,
                    const Ref<SceneObject>& sfxmissile, Rigidbody* body, SceneObject* player, float radius,
                    int damage) {
    switchOn(explosion);
    switchOn(sfx);
    hideBody(missile);
    switchOff(sfxmissile);
    freeze(body);
    // Strictly closer: with a radius of 5, a player whose pivot is exactly 5 away is not hurt.
    if (player && distance(missile.transform().position(), player->transform().position()) < radius)
        hurtPlayer(player, damage);
}

}  // namespace dm::enemy
