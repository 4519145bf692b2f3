// A text label drawn in the rectangle.
#pragma once

#include "platform/ui/graphic.hpp"

#include <string>

namespace dm {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    // Where the lines sit in the rectangle: "left", "center" or "right", each
    // centred vertically.
    std::string alignment = "center";

    // The size drawn: the authored one, grown by the player's text size setting.
    float shownFontSize() const;

    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
