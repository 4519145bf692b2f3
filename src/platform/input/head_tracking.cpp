// Head tracking: live heads sign up with the system, which turns them each frame.
#include "platform/input/head_tracking.hpp"

#include "platform/input/snap_turn.hpp"
#include "platform/settings/player_settings.hpp"

#include <algorithm>

namespace dm {

// Keeps a list of enabled heads and writes the input's head pose into their transforms. Heads join
// in onEnable and leave in onDisable, each doing nothing when the world has no such system; the
// system's constructor collects heads enabled before it existed. List order decides which head
// firstHead returns.
void HeadTracking::onEnable() {
    if (auto* system = world().system<HeadTrackingSystem>()) system->track(*this);
}

void HeadTracking::onDisable() {
    if (auto* system = world().system<HeadTrackingSystem>()) system->untrack(*this);
}

HeadTrackingSystem::HeadTrackingSystem(World& world) : world_(world) {
    for (HeadTracking* head : world_.findObjectsOfType<HeadTracking>())
        if (head->isActiveAndEnabled()) track(*head);
}

void HeadTrackingSystem::track(HeadTracking& head) {
    // A head found by the constructor may sign up again when enabled; the check keeps it listed
    // once.
    if (std::find(heads_.begin(), heads_.end(), &head) == heads_.end()) heads_.emplace_back(head);
}

void HeadTrackingSystem::untrack(HeadTracking& head) {
    // Also drops references whose head is gone, so dead entries do not pile up.
    std::erase_if(heads_, [&](const Ref<HeadTracking>& r) { return r == &head || !r; });
}

HeadTracking* HeadTrackingSystem::firstHead() const {
    for (const Ref<HeadTracking>& ref : heads_)
        if (HeadTracking* head = ref.get(); head && head->isActiveAndEnabled()) return head;
    return nullptr;
}

void HeadTrackingSystem::beginFrame() {
    Quat pose = world_.input().headPose();
    // Read each frame, so a changed setting acts on the next one. Removing the roll before the
    // loop lets the comparison below use the final pose.
    if (playerSettings(world_).values().levelHorizon) pose = withoutRoll(pose);
    for (const Ref<HeadTracking>& ref : heads_) {
        HeadTracking* head = ref.get();
        if (!head || !head->isActiveAndEnabled()) continue;
        // An unchanged pose leaves the transform's change stamp alone.
        Transform& t = head->transform();
        if (t.localRotation() != pose) t.setLocalRotation(pose);
    }
}

}  // namespace dm
