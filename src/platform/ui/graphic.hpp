// The base of every drawn UI element: a coloured rectangle in the object's local
// X/Y plane, centred on its pivot and scaled by the object's world scale.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <optional>
#include <string>

namespace dm {

struct Ray;

class Graphic : public Component {
public:
    Color color;                // white
    bool raycastTarget = true;  // false: the pointer passes through
    float width = 100;          // local units, before the world scale
    float height = 30;

    // The tint a selectable control lays over the colour for its state.
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    // What is drawn: colour times tint.
    Color drawColor() const;

    // Distance along the ray to the rectangle (either face), or none when the ray
    // misses it or runs parallel to its plane. Only hits ahead of the origin count.
    std::optional<float> intersect(const Ray& ray) const;
    // The unit normal of the rectangle's plane (the object's forward axis).
    Vec3 normal() const;

    void describe(Fields& f) override;
    std::string validate() const override;

private:
    Color tint_;
};

}  // namespace dm
