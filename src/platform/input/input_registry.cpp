// Registers the input types content may name.
#include "platform/input/input_registry.hpp"

#include "platform/content/registry.hpp"
#include "platform/input/head_tracking.hpp"

namespace dm {

void registerInputComponents(ComponentRegistry& registry) { registry.add<HeadTracking>("HeadTracking"); }

}  // namespace dm
