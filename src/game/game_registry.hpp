// The game's own component and asset types, by the names content uses.
#pragma once

#include "platform/content/registry.hpp"

namespace dm {

void registerGameComponents(ComponentRegistry& registry);

}  // namespace dm
