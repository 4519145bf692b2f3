// Colliders: the shapes physics simulates and queries. A collider belongs to the
// nearest rigid body on its object or above it; without one it is static.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/physics/collision.hpp"

#include <cstdint>
#include <vector>

namespace dm {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderRecord;
}

// A collider's shape in world units (the object's scale applied), centred on the
// object-local point `center` and turned like the object.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 halfExtents{0, 0, 0};  // of the shape's box; sphere and capsule fill theirs
    float radius = 0;           // sphere, capsule
    float height = 0;           // capsule, caps included
    int axis = 1;               // capsule: 0 X, 1 Y, 2 Z
    std::vector<Vec3> vertices;            // mesh: scaled, relative to the object's pivot
    const std::vector<int>* triangles = nullptr;  // mesh: index triples into vertices
};

class Collider : public Component {
public:
    bool isTrigger = false;  // read every step: switching it takes effect at the next one
    bool walkable = false;   // static floor for the navigation mesh
    float friction = 0.6f;   // a pair uses sqrt(a * b): 0 on either side slides freely; read at build

    // Nearest enabled rigid body on this object or a parent; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    bool isStatic() const { return attachedRigidbody() == nullptr; }

    // The shape as world triangles for navigation, appended with indices offset by the
    // vertices already there; (b - a) x (c - a) points out of the shape. Boxes give 12
    // triangles, meshes their own, spheres and capsules their bounding box.
    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    virtual ColliderShape worldShape() const = 0;

    void onEnable() final;
    void onDisable() final;
    void describe(Fields& f) override;

protected:
    // Called by the shape setters: the shape is rebuilt before the next step or query.
    void shapeChanged();
    virtual void appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    detail::ColliderRecord* record_ = nullptr;
    std::uint32_t shapeVersion_ = 0;
};

}  // namespace dm
