// The content name of the head-tracking marker.
#pragma once

namespace dm {

class ComponentRegistry;

void registerInputComponents(ComponentRegistry& registry);

}  // namespace dm
