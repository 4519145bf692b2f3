// Small shared steps of the enemy and enemy-projectile components: finding the
// player, switching effect objects, level turns, the sight test and player damage.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/math.hpp"

#include <string>
#include <string_view>

namespace dm {

class Rigidbody;
class SceneObject;
class Transform;
class World;

namespace enemy {

// Collision layers 0 and 3: what blocks an enemy's view of the player.
inline constexpr int kSightMask = (1 << 0) | (1 << 3);

// The first active object with that tag, logged by `who` when there is none.
// `who` stays a plain name: every shot looks for the player as it starts, and a
// long name would otherwise be copied to the heap each time.
SceneObject* findTagged(World& world, const char* tag, const char* who);
void switchOn(const Ref<SceneObject>& target);
void switchOff(const Ref<SceneObject>& target);
// The point turned toward by a turn about the vertical axis only.
Vec3 levelPoint(const Transform& turner, Vec3 target);
// Whether both are there and the segment from the muzzle to the player's pivot
// meets nothing on layers 0 and 3.
bool clearSight(World& world, const SceneObject* muzzle, const SceneObject* player);
// The only way enemies hurt the player: through its PlayerManager.
void hurtPlayer(SceneObject* player, int damage);
// Hides the body shown by the renderer on the object's second child.
void hideBody(SceneObject& projectile);
// Stops a body where it is: no gravity, no more physics.
void freeze(Rigidbody* body);
// A missile's impact where it is: the blast and its sound on, the flight effect
// off, the body hidden and stopped, and the player hurt when closer than `radius`.
void explodeInPlace(SceneObject& missile, const Ref<SceneObject>& explosion, const Ref<SceneObject>& sfx,
                    const Ref<SceneObject>& sfxmissile, Rigidbody* body, SceneObject* player, float radius,
                    int damage);
// "(x, y, z)" with two decimals, for log lines; kept in place, not on the heap,
// since turrets log it for every shot.
struct VectorText {
    char text[96];
    int length;
    std::string_view view() const { return {text, static_cast<std::size_t>(length)}; }
    operator std::string_view() const { return view(); }
};
VectorText vectorText(Vec3 v);

}  // namespace enemy
}  // namespace dm
