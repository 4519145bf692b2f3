// The content names of the camera, environment, alternative and legacy player types.
#pragma once

#include "platform/content/registry.hpp"

namespace dm {

void registerEnvironmentComponents(ComponentRegistry& registry);

}  // namespace dm
