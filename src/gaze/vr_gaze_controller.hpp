// Gaze selection: each frame casts a pointer from the centre of the eye texture,
// picks the first gaze-selectable item under it, and runs enter, exit and, once
// the reticle has filled, completion.
#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/pointer_event_data.hpp"

#include <vector>

namespace dm {

class EventSystem;
class RadialReticle;
class VRTargetItem;

class VRGazeController : public Component {
public:
    Ref<RadialReticle> _reticle;
    bool _showDebugRay = false;
    float _debugRayLength = 5;
    float _debugRayDuration = 1;
    float _RayLength = 15;
    PointerEventData m_pointerEventData;
    Ref<EventSystem> _eventSystem;
    Ref<VRTargetItem> _target;
    Ref<VRTargetItem> _previousTarget;

    void update() override;
    void describe(Fields& f) override;

private:
    void GazeRaycast();
    void CompleteSelection();

    void drawDebugRay();
    void findTarget(EventSystem& events);
    void enterNewTarget(RadialReticle* reticle);
    void restOnTarget(RadialReticle* reticle);
    void leaveTargets(RadialReticle* reticle);
    // The player's comfort: a short slip off the item is forgiven, and a button
    // press may confirm instead of the ring.
    bool slipForgiven();
    bool confirmPressed() const;

    std::vector<RaycastResult> results_;  // reused: the cast runs every frame
    bool reportedNoEventSystem_ = false;
    float slip_ = 0;  // game seconds the gaze has been off the previous item
};

}  // namespace dm
