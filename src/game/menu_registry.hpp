// The content names of the gaze, shop and scene-flow components.
#pragma once

#include "platform/content/registry.hpp"

namespace dm {

void registerMenuComponents(ComponentRegistry& registry);

}  // namespace dm
