// Text fields.
#include "platform/ui/text.hpp"

#include "platform/content/fields.hpp"
#include "platform/settings/player_settings.hpp"

namespace dm {

// Adds the label's fields and checks to Graphic's, and scales the authored font size by the
// player's setting when asked, leaving fontSize itself unchanged.
void Text::describe(Fields& f) {
    Graphic::describe(f);
    f.field("text", text);
    f.field("fontSize", fontSize);
    f.field("alignment", alignment);
}

float Text::shownFontSize() const {
    const int percent = playerSettings(world()).values().textSize;
    if (percent == 100) return static_cast<float>(fontSize);
    // Converting before dividing keeps fractions: 14 at 125 percent gives 17.5.
    return static_cast<float>(fontSize) * static_cast<float>(percent) / 100.0f;
}

std::string Text::validate() const {
    if (fontSize <= 0) return "fontSize must be positive";
    if (alignment != "left" && alignment != "center" && alignment != "right")
        return "alignment must be \"left\", \"center\" or \"right\"";
    return Graphic::validate();
}

}  // namespace dm
