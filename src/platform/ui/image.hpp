// An image: a sprite drawn over the rectangle, partly when its fill amount is
// below one (the gaze reticle's radial fill).
#pragma once

#include "platform/ui/graphic.hpp"

#include <string>

namespace dm {

class Image : public Graphic {
public:
    std::string sprite;

    // Always within 0..1, however it was set (content writes the field directly).
    float fillAmount() const { return clamp01(fillAmount_); }
    void setFillAmount(float amount);

    void describe(Fields& f) override;

private:
    float fillAmount_ = 1;
};

}  // namespace dm
