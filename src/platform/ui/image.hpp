// An image: a sprite drawn over the rectangle, partly when its fill amount is
// below one (the gaze reticle's radial fill).
#pragma once

#include "platform/ui/graphic.hpp"

#include <string>

namespace dm {

class Image : public Graphic {
public:
    std::string sprite;
    // The radial fill sweeps from an edge of the rectangle (0 bottom, 1 right, 2 top,
    // 3 left) round its centre, clockwise unless told otherwise.
    int fillOrigin = 0;
    bool fillClockwise = true;

    // Always within 0..1, however it was set (content writes the field directly).
    float fillAmount() const { return clamp01(fillAmount_); }
    void setFillAmount(float amount);

    void describe(Fields& f) override;
    std::string validate() const override;

private:
    float fillAmount_ = 1;
};

}  // namespace dm
