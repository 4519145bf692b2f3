// Box collider fields and shape.
#include "platform/physics/box_collider.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"

#include <sstream>

namespace dm {

// Writing the field directly at run time would leave the shape version as it was, and the physics
// world would go on using the old shape.
void BoxCollider::setCenter(Vec3 c) {
    center = c;
    shapeChanged();
}

void BoxCollider::setSize(Vec3 s) {
    size = s;
    shapeChanged();
}

ColliderShape BoxCollider::worldShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    // The absolute value keeps mirrored objects solid: size (2, 1, 4) at scale (1, -2, 0.5) gives
    // half extents (1, 1, 1). The centre stays unscaled because the object's transform is applied
    // to it later.
    s.halfExtents = glm::abs(size * transform().lossyScale()) * 0.5f;
    return s;
}

void BoxCollider::describe(Fields& f) {
    Collider::describe(f);
    f.field("center", center);
    f.field("size", size);
}

std::string BoxCollider::validate() const {
    if (size.x >= 0 && size.y >= 0 && size.z >= 0) return {};
    std::ostringstream m;
    m << "size must not be negative (is " << size.x << ", " << size.y << ", " << size.z << ")";
    return m.str();
}

}  // namespace dm
