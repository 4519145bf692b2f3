// Image fields and the fill amount's range.
#include "platform/ui/image.hpp"

#include "platform/content/fields.hpp"

#include <cmath>

namespace dm {

// Keeps the stored fill amount within 0..1, turning NaN into 0, and adds the sprite and fill
// fields to Graphic's; validation rejects a fillOrigin outside 0..3 before running Graphic's own
// size check.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : clamp01(amount); }

void Image::describe(Fields& f) {
    Graphic::describe(f);
    f.field("fillAmount", fillAmount_);
    f.field("sprite", sprite);
    f.field("fillOrigin", fillOrigin);
    f.field("fillClockwise", fillClockwise);
}

std::string Image::validate() const {
    if (fillOrigin < 0 || fillOrigin > 3) return "fillOrigin must be 0 (bottom), 1 (right), 2 (top) or 3 (left)";
    return Graphic::validate();
}

}  // namespace dm
