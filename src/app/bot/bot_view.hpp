// What the demo bot sees of a scene: objects by name and tag, positions, shapes,
// texts on screen and lines of sight. Nothing here calls into the game's components.
#pragma once

#include "platform/core/world.hpp"

#include <optional>
#include <string_view>

namespace dm::bot {

// The first object active in the scene with that name, anywhere in the tree, or null.
SceneObject* findNamed(const World& world, std::string_view name);
// The object the head pose turns (the head camera), or null.
SceneObject* headCamera(const World& world);
// The player's character: the first object tagged "Player", or null.
SceneObject* playerObject(const World& world);
// The part of the character that aims: its first child, else the character itself.
Transform& upperBody(SceneObject& player);

// Where to look at an object: the centre of its collider, else a little above its pivot.
Vec3 aimPoint(const SceneObject& target);
// Whether `b` is `a`, or lies above or below it in the same tree.
bool related(const SceneObject& a, const SceneObject& b);
// Whether nothing solid stands between `from` and `point` on `target`; the viewer's own
// character, pick-ups and shots in flight do not block the view.
bool canSee(World& world, Vec3 from, const SceneObject& target, Vec3 point, const SceneObject* self);

// The number shown by a text on the object, if it shows one.
std::optional<int> shownNumber(const SceneObject& object);
// Whether an active text anywhere on screen reads exactly `message`.
bool screenShows(const World& world, std::string_view message);
// Whether the button on the object can be pressed (true for an object with no button).
bool pressable(const SceneObject& object);

// Heading (degrees, clockwise from +Z) and pitch (degrees, positive looking down) of a direction.
float headingOf(Vec3 direction);
float pitchOf(Vec3 direction);
Vec3 flat(Vec3 v);

}  // namespace dm::bot
