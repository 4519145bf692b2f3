// The navigation component types content may use.
#pragma once

#include "platform/content/registry.hpp"

namespace dm {

void registerNavigationComponents(ComponentRegistry& registry);

}  // namespace dm
