// A capsule collider along one object axis; `height` includes both caps.
#pragma once

#include "platform/physics/collider.hpp"

namespace dm {

class CapsuleCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 X, 1 Y, 2 Z

    // At run time change the shape through these: they rebuild it.
    void setCenter(Vec3 c);
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);

    ColliderShape worldShape() const override;
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
