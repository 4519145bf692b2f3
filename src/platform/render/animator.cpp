// Animator fields.
#include "platform/render/animator.hpp"

#include "platform/content/fields.hpp"

namespace dm {

Pose Animator::pose(float now) const {
    int chosen = clips && isActiveAndEnabled() ? clips->choose(*this) : -1;
    // Any change restarts the clock, also one to -1, so a clip chosen again starts at 0.
    if (chosen != state_) {
        state_ = chosen;
        stateStart_ = now;
    }
    if (chosen < 0) return {};
    // The index chosen lies below the size of both lists, so it is in range here.
    const AnimationClip* clip = clips->clips[static_cast<std::size_t>(chosen)].get();
    return clip ? clip->sample(now - stateStart_) : Pose{};
}

void Animator::describe(Fields& f) {
    f.field("controller", controller);
    f.field("clips", clips);
}

}  // namespace dm
