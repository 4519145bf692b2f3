// anouncer: counts the shared timer down while shown and hides at 0.
#include "player/anouncer.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/settings/player_settings.hpp"

namespace dm {

namespace {
constexpr float kShowSeconds = 3;
}

void anouncer::start() { timer = kShowSeconds; }

void anouncer::update() {
    timer -= time().deltaTime();
    if (timer <= 0 && !heldForReading()) object().setActive(false);
}

// With subtitles on, a message outlasts its time until the player presses a
// button, so it is there for as long as it takes to read.
bool anouncer::heldForReading() const {
    if (!playerSettings(world()).values().subtitles) return false;
    const Input& in = input();
    return !(in.getButtonDown("Fire1") || in.getButtonDown("Fire2") || in.getButtonDown("Jump") ||
             in.getMouseButtonDown(0));
}

}  // namespace dm
