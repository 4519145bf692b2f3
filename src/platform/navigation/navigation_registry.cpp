// Registers the navigation components under their content names.
#include "platform/navigation/navigation_registry.hpp"

#include "platform/navigation/nav_mesh_agent.hpp"

namespace dm {

void registerNavigationComponents(ComponentRegistry& registry) { registry.add<NavMeshAgent>("NavMeshAgent"); }

}  // namespace dm
