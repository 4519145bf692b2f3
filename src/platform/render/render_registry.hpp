// The content names of the animator, the mesh renderer and the material asset.
#pragma once

namespace dm {

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

}  // namespace dm
