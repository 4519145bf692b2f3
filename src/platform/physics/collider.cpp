// What every collider shares: its place in the physics world, its body, and its
// triangles for navigation.
#include "platform/physics/collider.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {

Vec3 cornerSigns(int i) { return {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f}; }

// Appends the four corners of the face of `axis` on `side`, wound so that the
// triangles face outwards. Winding is decided on the unit cube: rotations and
// positive scales keep it.
void appendFace(int base, int axis, int side, std::vector<int>& indices) {
    int u = (axis + 1) % 3, v = (axis + 2) % 3;
    int quad[4];
    const int cycle[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k)
        quad[k] = (side << axis) | (cycle[k][0] << u) | (cycle[k][1] << v);
    Vec3 a = cornerSigns(quad[0]), b = cornerSigns(quad[1]), c = cornerSigns(quad[2]);
    Vec3 outward{0, 0, 0};
    outward[axis] = side ? 1.0f : -1.0f;
    if (glm::dot(glm::cross(b - a, c - a), outward) < 0) std::swap(quad[1], quad[3]);
    indices.insert(indices.end(), {base + quad[0], base + quad[1], base + quad[2]});
    indices.insert(indices.end(), {base + quad[0], base + quad[2], base + quad[3]});
}

// Bit 0 of a corner's number picks +X, bit 1 +Y, bit 2 +Z.
void appendBoxTriangles(Vec3 centre, Quat rotation, Vec3 halfExtents, std::vector<Vec3>& vertices,
                        std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) vertices.push_back(centre + rotation * (cornerSigns(i) * halfExtents));
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) appendFace(base, axis, side, indices);
}

}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->enabled()) return body;
    return nullptr;
}

void Collider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    appendTriangles(vertices, indices);
}

void Collider::appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    ColliderShape s = worldShape();
    appendBoxTriangles(transform().transformPoint(s.center), transform().rotation(), s.halfExtents, vertices, indices);
}

void Collider::onEnable() {
    if (auto* physics = world().system<PhysicsWorld>()) physics->addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::shapeChanged() {
    ++shapeVersion_;
    if (physics_) physics_->colliderChanged(*this);
}

void Collider::describe(Fields& f) {
    f.field("isTrigger", isTrigger);
    f.field("walkable", walkable);
    f.field("friction", friction);
}

}  // namespace dm
