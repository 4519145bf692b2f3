// sprite_sheet: the material is touched only when the cell changes, so a 1 x 1
// sheet is set once.
#include "environment/sprite_sheet.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"

#include <string>

namespace dm {

void sprite_sheet::start() {
    _size = {1.0f / static_cast<float>(_uvTieX), 1.0f / static_cast<float>(_uvTieY)};
    _myRenderer = object().getComponent<Renderer>();
    if (!_myRenderer) setEnabled(false);
}

void sprite_sheet::update() {
    Renderer* renderer = _myRenderer.get();
    if (!renderer) return;
    int n = static_cast<int>(time().timeSinceLevelLoad() * static_cast<float>(_fps)) % (_uvTieX * _uvTieY);
    if (n == _lastIndex) return;
    int u = n % _uvTieX;
    int v = n / _uvTieX;
    // Texture coordinates rise upward, the cells are counted from the top row down.
    Vec2 offset{static_cast<float>(u) * _size.x, 1 - _size.y - static_cast<float>(v) * _size.y};
    Material& material = renderer->material();
    material.setTextureOffset(Material::kMainTexture, offset);
    material.setTextureScale(Material::kMainTexture, _size);
    _lastIndex = n;
}

void sprite_sheet::describe(Fields& f) {
    f.field("_uvTieX", _uvTieX);
    f.field("_uvTieY", _uvTieY);
    f.field("_fps", _fps);
}

std::string sprite_sheet::validate() const {
    if (_uvTieX < 1 || _uvTieY < 1)
        return "_uvTieX and _uvTieY must be 1 or more, got " + std::to_string(_uvTieX) + " x " +
               std::to_string(_uvTieY);
    if (_fps < 0) return "_fps must be 0 or more, got " + std::to_string(_fps);
    return {};
}

}  // namespace dm
