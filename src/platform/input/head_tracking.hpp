// Head tracking: the viewer turns the head camera's object to the head pose at the
// start of every frame, so game code only ever sees that transform turn.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/world.hpp"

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

    // Sets each live head's local rotation to the input's head pose, before any tick;
    // without its roll when the player keeps the horizon level.
    void beginFrame() override;
    // The first live head (the ears of the sound), or null.
    HeadTracking* firstHead() const;

private:
    friend class HeadTracking;
    void track(HeadTracking& head);
    void untrack(HeadTracking& head);

    World& world_;
    std::vector<Ref<HeadTracking>> heads_;
};

}  // namespace dm
