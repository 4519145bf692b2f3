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

    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
