// Value types and maths helpers of the engine: vectors, rotations, colours, angles.
// Axes: +X right, +Y up, +Z forward. Angles are in degrees at this API.
// Euler order: a rotation (x, y, z) turns about Z first, then X, then Y (all about
// the parent's axes), i.e. q = qY * qX * qZ: roll, then pitch, then heading.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace dm {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

Color toColor(Color32 c);
Color32 toColor32(Color c);

namespace vec {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 right{1, 0, 0};
}  // namespace vec

inline const Quat identityQuat{1, 0, 0, 0};

float distance(Vec3 a, Vec3 b);
float magnitude(Vec3 v);
Vec3 normalized(Vec3 v);  // zero stays zero
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec3 clampMagnitude(Vec3 v, float maxLength);

float clamp(float v, float lo, float hi);
float clamp01(float v);
float lerp(float a, float b, float t);  // t held within 0..1
float moveTowards(float current, float target, float maxDelta);
float repeat(float t, float length);
float pingPong(float t, float length);

// Signed shortest difference from a to b, in (-180, 180].
float deltaAngle(float a, float b);
// Interpolates between two angles the short way round; t held within 0..1.
float lerpAngle(float a, float b, float t);
float moveTowardsAngle(float current, float target, float maxDelta);

Quat euler(float x, float y, float z);
Quat euler(Vec3 degrees);
// Euler angles in degrees, each in [0, 360), in the order documented above.
Vec3 eulerAngles(Quat q);
Quat angleAxis(float degrees, Vec3 axis);
// Rotation whose forward is `forward` and whose up is as near `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = vec::up);
// Shortest rotation taking direction `from` onto direction `to`.
Quat fromToRotation(Vec3 from, Vec3 to);
Quat slerp(Quat a, Quat b, float t);
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
float angle(Quat a, Quat b);
float angle(Vec3 from, Vec3 to);

}  // namespace dm
