// Effect: a constant spinner for scenery, turning its object a fixed amount each frame.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Effect : public Component {
public:
    // Degrees about the own x, y and z axes, every frame.
    float x = 0;
    float y = 0;
    float t = 0;

    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
