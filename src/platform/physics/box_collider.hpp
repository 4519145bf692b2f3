// A box collider: `size` edge lengths around `center`, both in object space.
#pragma once

#include "platform/physics/collider.hpp"

namespace dm {

class BoxCollider : public Collider {
public:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};

    // At run time change the shape through these: they rebuild it.
    void setCenter(Vec3 c);
    void setSize(Vec3 s);

    ColliderShape worldShape() const override;
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
