// Maths helpers: the rotation conventions of the engine built on GLM.
#include "platform/core/math.hpp"

#include <algorithm>
#include <cmath>

namespace dm {

namespace {
constexpr float kEpsilon = 1e-6f;
float rad(float deg) { return glm::radians(deg); }
float deg(float r) { return glm::degrees(r); }
// Brings an angle into [0, 360): -30 gives 330. Adding 360 to a tiny negative remainder can round
// to exactly 360, which the last line turns into 0.
float wrap360(float a) {
    float w = std::fmod(a, 360.0f);
    if (w < 0) w += 360.0f;
    return w >= 360.0f ? 0.0f : w;
}
}  // namespace

Color toColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

Color32 toColor32(Color c) {
    // Clamping first keeps the rounded value within a byte: 0.5 becomes 127.5 and rounds to 128,
    // and 1.7 ends at 255.
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.0f)); };
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

float distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
float magnitude(Vec3 v) { return glm::length(v); }

Vec3 normalized(Vec3 v) {
    float len = glm::length(v);
    // Lengths up to kEpsilon also give zero, and lookRotation and fromToRotation test for that
    // result to spot a missing direction.
    return len > kEpsilon ? v / len : Vec3{0, 0, 0};
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // Returning the target itself avoids both overshoot and a division by a near-zero length.
    if (len <= maxDelta || len < kEpsilon) return target;
    return current + d / len * maxDelta;
}

Vec3 clampMagnitude(Vec3 v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}

float clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Rounding down makes negative input wrap upwards: repeat(-30, 360) is -30 + 360 = 330. The clamp
// catches results that rounding pushes just outside the range.
float repeat(float t, float length) { return clamp(t - std::floor(t / length) * length, 0.0f, length); }

float pingPong(float t, float length) {
    float r = repeat(t, length * 2.0f);
    // For t = 5 and length = 3, r is 5 and the result is 3 - |5 - 3| = 1, on the way back down.
    return length - std::fabs(r - length);
}

float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    // From 350 to 10, d is 20; from 10 to 350 it is 340, which becomes -20. Exactly 180 stays
    // positive.
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    // Aiming at current + d takes the short way round, and the result is not wrapped: from 350
    // towards 10 with a step of 15 it gives 365.
    return moveTowards(current, current + d, maxDelta);
}

Quat euler(float x, float y, float z) {
    Quat qx = glm::angleAxis(rad(x), Vec3{1, 0, 0});
    Quat qy = glm::angleAxis(rad(y), Vec3{0, 1, 0});
    Quat qz = glm::angleAxis(rad(z), Vec3{0, 0, 1});
    return qy * qx * qz;
}

Quat euler(Vec3 d) { return euler(d.x, d.y, d.z); }

// Decomposes R = Ry * Rx * Rz: m[2][1] (row 1, column 2) is -sin(x).
Vec3 eulerAngles(Quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // GLM is column-major: m[col][row].
    float sx = -m[2][1];
    // Rounding can leave the sine slightly outside -1..1, where asin would return NaN.
    sx = clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        // Both arguments of each atan2 carry the same factor cos(x), which is positive here and so
        // does not change the angle.
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: heading and roll share one axis; put it all in heading.
        y = std::atan2(-m[0][2], m[0][0]);
        // At pitch 90 the matrix holds only heading minus roll, so heading 50 with roll 20 reads
        // back as heading 30 and roll 0. At pitch -90 it holds their sum, 70.
        z = 0;
    }
    return {wrap360(deg(x)), wrap360(deg(y)), wrap360(deg(z))};
}

Quat angleAxis(float degrees, Vec3 axis) { return glm::angleAxis(rad(degrees), normalized(axis)); }

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = normalized(forward);
    if (glm::length(f) < kEpsilon) return identityQuat;
    // The order of the factors matters: up (+Y) cross forward (+Z) gives right (+X). Swapped, the
    // resulting frame would be upside down.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < kEpsilon) {
        // Looking straight along `up`: any heading will do; keep the turn shortest.
        return fromToRotation(vec::forward, f);
    }
    r = glm::normalize(r);
    // The given up need not be perpendicular to forward, so the true up is rebuilt from the other
    // two axes.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = normalized(from), b = normalized(to);
    if (glm::length(a) < kEpsilon || glm::length(b) < kEpsilon) return identityQuat;
    float d = glm::dot(a, b);
    // Near a half turn both 1 + d and the cross product approach zero, so the general formula
    // below would have nothing to normalize.
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: turn half way round any axis perpendicular to `from`.
        Vec3 axis = glm::cross(vec::right, a);
        if (glm::length(axis) < kEpsilon) axis = glm::cross(vec::up, a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    Vec3 c = glm::cross(a, b);
    // With w = 1 + cos and a vector part of length sin, normalizing yields the half-angle
    // quaternion without trigonometry. At 90 degrees, w and the vector length are both 1, and each
    // becomes 0.7071.
    return glm::normalize(Quat{1.0f + d, c.x, c.y, c.z});
}

Quat slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, clamp01(t)); }

float angle(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the result lies
    // in 0..180. The cap keeps rounding from passing acos a value above 1.
    float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return deg(2.0f * std::acos(d));
}

float angle(Vec3 from, Vec3 to) {
    float denom = glm::length(from) * glm::length(to);
    if (denom < kEpsilon) return 0;
    return deg(std::acos(clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)));
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a < kEpsilon) return to;
    // The step becomes a fraction of the whole turn: 30 degrees out of 90 gives t = 1/3. Capping
    // it at 1 prevents overshoot.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / a));
}

}  // namespace dm
