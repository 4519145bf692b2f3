// Head tracking: the viewer turns the head camera's object to the head pose at the
// start of every frame, so game code only ever sees that transform turn.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/world.hpp"
#include "platform/input/stick_turn.hpp"

#include <vector>

namespace dm {

// Marks the object the head pose turns (the head camera).
class HeadTracking : public Component {
public:
    void onEnable() override;
    void onDisable() override;
};

class HeadTrackingSystem : public WorldSystem {
public:
    // Picks up the heads already live in the world; later ones sign up themselves.
    explicit HeadTrackingSystem(World& world);

    // Sets each live head's local rotation to the input's head pose, before any tick,
    // turned by the "Turn" stick and levelled as the player's comfort settings ask.
    void beginFrame() override;
    // Degrees the stick has turned the view so far.
    float turnedYaw() const { return yaw_; }
    // The first live head (the ears of the sound), or null.
    HeadTracking* firstHead() const;

private:
    friend class HeadTracking;
    void track(HeadTracking& head);
    void untrack(HeadTracking& head);

    Quat comfortPose(Quat pose);

    World& world_;
    std::vector<Ref<HeadTracking>> heads_;
    StickTurn turn_;
    float yaw_ = 0;
};

}  // namespace dm
