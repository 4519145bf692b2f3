// Sphere collider fields and shape.
#include "platform/physics/sphere_collider.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"

#include <algorithm>
#include <sstream>

namespace dm {

void SphereCollider::setCenter(Vec3 c) {
    center = c;
    shapeChanged();
}

void SphereCollider::setRadius(float r) {
    radius = r;
    shapeChanged();
}

ColliderShape SphereCollider::worldShape() const {
    // A mirrored object has negative scale components; their sizes are what count.
    Vec3 scale = glm::abs(transform().lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    // A negative radius counts as 0. Radius 0.5 under scale (-3, 1, 2) gives 0.5 * 3 = 1.5, while
    // the center above is passed on unscaled.
    s.radius = std::max(radius, 0.0f) * std::max({scale.x, scale.y, scale.z});
    s.halfExtents = Vec3(s.radius);
    return s;
}

void SphereCollider::describe(Fields& f) {
    Collider::describe(f);
    f.field("center", center);
    f.field("radius", radius);
}

std::string SphereCollider::validate() const {
    // Zero is accepted; a radius that is not a number fails the comparison and is reported.
    if (radius >= 0) return {};
    std::ostringstream m;
    m << "radius must not be negative (is " << radius << ")";
    return m.str();
}

}  // namespace dm
