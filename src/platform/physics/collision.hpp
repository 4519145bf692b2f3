// What a contact callback learns about the other side of a touching pair.
#pragma once

#include "platform/core/math.hpp"

#include <vector>

namespace dm {

class SceneObject;
class Collider;
class Transform;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0, 0, 0};       // world position, midway between the two surfaces
    Vec3 normal{0, 1, 0};      // unit, from the other collider towards this one
    float separation = 0;      // negative while the shapes overlap
};

// Every pointer names the other side and stays valid for the callback only.
struct Collision {
    SceneObject* object = nullptr;
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body carrying the other collider; null if static
    std::vector<ContactPoint> contacts;  // empty on exit
    // The other side's velocity minus this side's, both as they were before the step:
    // its length is the impact speed.
    Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace dm
