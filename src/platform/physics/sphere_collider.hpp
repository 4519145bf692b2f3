// A sphere collider; a non-uniform scale uses its largest component.
#pragma once

#include "platform/physics/collider.hpp"

namespace dm {

class SphereCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;

    // At run time change the shape through these: they rebuild it.
    void setCenter(Vec3 c);
    void setRadius(float r);

    ColliderShape worldShape() const override;
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
