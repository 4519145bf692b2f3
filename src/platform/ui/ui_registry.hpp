// The content names of the UI components and the camera.
#pragma once

namespace dm {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace dm
