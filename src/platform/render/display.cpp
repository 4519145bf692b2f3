// Eye-texture size, from the settings.
#include "platform/render/display.hpp"

#include "platform/core/world.hpp"

namespace dm {

int eyeTextureWidth(const World& world) { return world.settings().eyeTextureWidth; }
int eyeTextureHeight(const World& world) { return world.settings().eyeTextureHeight; }

}  // namespace dm
