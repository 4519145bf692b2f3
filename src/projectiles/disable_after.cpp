// DisableAfter: one timed switch-off per switch-on.
#include "projectiles/disable_after.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

// Each switch-on starts a coroutine that waits the configured time and then deactivates the
// object.
void DisableAfter::onEnable() { startRoutine(switchOff()); }

Routine DisableAfter::switchOff() {
    // The qualifier is needed because the member seconds hides the function of that name.
    co_await dm::seconds(seconds);
    object().setActive(false);
}

std::string DisableAfter::validate() const {
    // Written as a negation so that NaN is rejected too.
    if (!(seconds >= 0)) return "seconds must be 0 or more";
    return {};
}

void DisableAfter::describe(Fields& f) { f.field("seconds", seconds); }

}  // namespace dm
