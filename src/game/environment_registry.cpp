// The content names of the camera, environment, alternative and legacy player types.
#include "game/environment_registry.hpp"

namespace dm {

void registerEnvironmentComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace dm
