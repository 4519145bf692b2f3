// The desktop program's sound: the system's output in place of the null one.
#pragma once

#include "platform/audio/openal_audio.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace dm {

class World;

// Opens the default sound device for the world, with the clips of content/sounds.
// Without a device the game runs silent and says why; returns the output, or null.
OpenAlAudio* installDesktopSound(World& world, const std::filesystem::path& contentDir, AudioSettings settings,
                                 const std::function<void(const std::string&)>& say);

}  // namespace dm
