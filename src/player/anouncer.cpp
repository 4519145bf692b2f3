// anouncer: counts the shared timer down while shown and hides at 0.
#include "player/anouncer.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"

namespace dm {

namespace {
constexpr float kShowSeconds = 3;
}

void anouncer::start() { timer = kShowSeconds; }

void anouncer::update() {
    timer -= time().deltaTime();
    if (timer <= 0) object().setActive(false);
}

}  // namespace dm
