// Puts the engine together: the component types every content may use, and the
// systems every world runs.
#pragma once

#include "platform/content/registry.hpp"
#include "platform/core/world.hpp"

namespace dm {

void registerPlatformComponents(ComponentRegistry& registry);
// Head tracking, physics, navigation, audio and links; headless worlds open no
// links and play no sound, they trace them.
void installPlatformSystems(World& world, bool headless);

}  // namespace dm
