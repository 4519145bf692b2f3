// sprite_sheet: steps the own material's main texture through the cells of a grid,
// row by row from the top, at a fixed number of cells per second of level time.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Renderer;

class sprite_sheet : public Component {
public:
    int _uvTieX = 1;
    int _uvTieY = 1;
    int _fps = 10;
    // One cell in texture coordinates.
    Vec2 _size{0, 0};
    Ref<Renderer> _myRenderer;
    int _lastIndex = -1;

    void start() override;
    void update() override;
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
