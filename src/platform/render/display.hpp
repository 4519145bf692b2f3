// The stereo display: the size of the texture each eye is drawn into.
#pragma once

namespace dm {

class World;

int eyeTextureWidth(const World& world);
int eyeTextureHeight(const World& world);

}  // namespace dm
