// Image fields and the fill amount's range.
#include "platform/ui/image.hpp"

#include "platform/content/fields.hpp"

#include <cmath>

namespace dm {

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : clamp01(amount); }

void Image::describe(Fields& f) {
    Graphic::describe(f);
    f.field("fillAmount", fillAmount_);
    f.field("sprite", sprite);
}

}  // namespace dm
