// The content name of the sound source.
#pragma once

namespace dm {

class ComponentRegistry;

void registerAudioComponents(ComponentRegistry& registry);

}  // namespace dm
