// Text fields.
#include "platform/ui/text.hpp"

#include "platform/content/fields.hpp"

namespace dm {

void Text::describe(Fields& f) {
    Graphic::describe(f);
    f.field("text", text);
    f.field("fontSize", fontSize);
    f.field("alignment", alignment);
}

std::string Text::validate() const {
    if (fontSize <= 0) return "fontSize must be positive";
    if (alignment != "left" && alignment != "center" && alignment != "right")
        return "alignment must be \"left\", \"center\" or \"right\"";
    return Graphic::validate();
}

}  // namespace dm
