// Opening the sound device, or going on without one.
#include "app/desktop/desktop_sound.hpp"

#include "platform/core/world.hpp"

namespace dm {

// Opens the sound device and moves the output into the world's audio, which owns it from then on.
// The raw pointer is taken before that move and is returned without ownership. Only
// AudioDeviceError becomes a message and a null result.
OpenAlAudio* installDesktopSound(World& world, const std::filesystem::path& contentDir, AudioSettings settings,
                                 const std::function<void(const std::string&)>& say) {
    try {
        auto output = OpenAlAudio::openDevice(contentDir / "sounds", settings);
        output->setLog([&world](const std::string& line) { world.log(line); });
        OpenAlAudio* raw = output.get();
        audio(world).setBackend(std::move(output));
        world.log(raw->describe());
        return raw;
    } catch (const AudioDeviceError& e) {
        if (say) say(std::string("duskmere: no sound: ") + e.what());
        return nullptr;
    }
}

}  // namespace dm
