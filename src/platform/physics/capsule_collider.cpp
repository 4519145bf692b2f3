// Capsule collider fields and shape.
#include "platform/physics/capsule_collider.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"

#include <algorithm>
#include <sstream>

namespace dm {

void CapsuleCollider::setCenter(Vec3 c) {
    center = c;
    shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
    radius = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    direction = axis;
    shapeChanged();
}

// The radius scales with the larger of the two cross axes, the height with the own
// axis; a height below the diameter leaves a sphere.
ColliderShape CapsuleCollider::worldShape() const {
    // For radius 0.5, height 2, direction 1 and scale (2, 3, 1), across is 2, the radius becomes
    // 1, the height 6 and the half extents (1, 3, 1). Absolute values let a mirrored object keep
    // positive sizes.
    Vec3 scale = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    // The axis indexes scale and halfExtents below, so a bad direction such as 5 is brought to 2
    // here, while validate() still reports it.
    s.axis = std::clamp(direction, 0, 2);
    float across = std::max(scale[(s.axis + 1) % 3], scale[(s.axis + 2) % 3]);
    s.radius = std::max(radius, 0.0f) * across;
    s.height = std::max(std::max(height, 0.0f) * scale[s.axis], 2 * s.radius);
    s.halfExtents = Vec3(s.radius);
    s.halfExtents[s.axis] = s.height * 0.5f;
    return s;
}

void CapsuleCollider::describe(Fields& f) {
    Collider::describe(f);
    f.field("center", center);
    f.field("radius", radius);
    f.field("height", height);
    f.field("direction", direction);
}

std::string CapsuleCollider::validate() const {
    std::ostringstream m;
    // Written as a negated comparison so that NaN is reported too. Only the first problem found is
    // named, and an empty string means there is none.
    if (!(radius >= 0))
        m << "radius must not be negative (is " << radius << ")";
    else if (!(height >= 0))
        m << "height must not be negative (is " << height << ")";
    else if (direction < 0 || direction > 2)
        m << "direction must be 0 (X), 1 (Y) or 2 (Z) (is " << direction << ")";
    return m.str();
}

}  // namespace dm
