// A scene's light and sky: the sun, the hemisphere ambient, the sky gradient and
// the fog that fades distant things into it. A scene without one gets the defaults.
#pragma once

#include "platform/core/component.hpp"
#include "platform/render/draw_list.hpp"

namespace dm {

class SceneLighting : public Component {
public:
    Lighting light;

    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
