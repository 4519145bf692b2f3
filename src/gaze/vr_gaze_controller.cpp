// VRGazeController: the per-frame gaze cast and the choice between a new item,
// resting on the same one, and nothing under the gaze.
#include "gaze/vr_gaze_controller.hpp"

#include "gaze/radial_reticle.hpp"
#include "gaze/vr_target_item.hpp"
#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/display.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/ui/event_system.hpp"

#include <sstream>

namespace dm {

void VRGazeController::update() { GazeRaycast(); }

void VRGazeController::GazeRaycast() {
    if (_showDebugRay) drawDebugRay();
    EventSystem* events = _eventSystem.get();
    if (!events) {
        if (!reportedNoEventSystem_) log("VRGazeController on '" + object().path() + "': _eventSystem is not set");
        reportedNoEventSystem_ = true;
        return;
    }
    // Whole halves: an odd width of 1439 puts the pointer at 719.
    m_pointerEventData = PointerEventData{};
    m_pointerEventData.eventSystem = events;
    m_pointerEventData.position = {static_cast<float>(eyeTextureWidth(world()) / 2),
                                   static_cast<float>(eyeTextureHeight(world()) / 2)};
    findTarget(*events);

    RadialReticle* reticle = _reticle.get();
    if (_target)
        slip_ = 0;
    else if (slipForgiven())
        return;
    if (_target && _target != _previousTarget)
        enterNewTarget(reticle);
    else if (_target)
        restOnTarget(reticle);
    else
        leaveTargets(reticle);
}

// The first result carrying an item wins; plain elements in front do not block it.
void VRGazeController::findTarget(EventSystem& events) {
    events.raycastAll(m_pointerEventData, results_);
    _target.reset();
    for (const RaycastResult& result : results_) {
        SceneObject* hit = result.gameObject.get();
        VRTargetItem* item = hit ? hit->getComponent<VRTargetItem>() : nullptr;
        if (!item) continue;
        _target = item;
        if (RadialReticle* reticle = _reticle.get()) reticle->SetPosition(result);
        return;
    }
}

// The new item hears of the gaze before the old one hears it has gone.
void VRGazeController::enterNewTarget(RadialReticle* reticle) {
    if (reticle) reticle->ShowRadialImage(true);
    _target->GazeEnter(m_pointerEventData);
    if (VRTargetItem* previous = _previousTarget.get()) previous->GazeExit(m_pointerEventData);
    if (reticle) reticle->StartProgress();
    _previousTarget = _target;
    if (playerSettings(world()).values().gazeConfirm && confirmPressed()) CompleteSelection();
}

void VRGazeController::restOnTarget(RadialReticle* reticle) {
    if (playerSettings(world()).values().gazeConfirm) {
        if (confirmPressed()) CompleteSelection();
        return;
    }
    if (reticle && reticle->ProgressRadialImage()) CompleteSelection();
}

// Within the grace the item keeps its highlight and its fill, as if still gazed.
bool VRGazeController::slipForgiven() {
    const float grace = playerSettings(world()).values().gazeGrace;
    if (grace <= 0 || !_previousTarget) return false;
    slip_ += time().deltaTime();
    return slip_ <= grace;
}

// Fire1, the gamepad's A (which the devices give to Jump) and the viewer's button
// (a screen tap, reported as the first mouse button) all confirm.
bool VRGazeController::confirmPressed() const {
    return input().getButtonDown("Fire1") || input().getButtonDown("Jump") || input().getMouseButtonDown(0);
}

void VRGazeController::leaveTargets(RadialReticle* reticle) {
    if (VRTargetItem* previous = _previousTarget.get()) previous->GazeExit(m_pointerEventData);
    _target.reset();
    _previousTarget.reset();
    if (!reticle) return;
    reticle->ShowRadialImage(false);
    reticle->ResetProgress();
    reticle->SetPosition();
}

void VRGazeController::CompleteSelection() {
    if (RadialReticle* reticle = _reticle.get()) reticle->ShowRadialImage(false);
    if (VRTargetItem* target = _target.get()) target->GazeComplete(m_pointerEventData);
}

// The engine draws no debug lines, so the ray goes to the development log.
void VRGazeController::drawDebugRay() {
    Camera* camera = Camera::main(world());
    if (!camera) return;
    const Transform& eye = camera->transform();
    Vec3 from = eye.position();
    Vec3 to = from + eye.forward() * _debugRayLength;
    std::ostringstream line;
    line << "gaze ray (" << from.x << ", " << from.y << ", " << from.z << ") to (" << to.x << ", " << to.y << ", "
         << to.z << ") for " << _debugRayDuration << " s";
    log(line.str());
}

void VRGazeController::describe(Fields& f) {
    f.field("_reticle", _reticle);
    f.field("_showDebugRay", _showDebugRay);
    f.field("_debugRayLength", _debugRayLength);
    f.field("_debugRayDuration", _debugRayDuration);
    f.field("_RayLength", _RayLength);
    f.field("_eventSystem", _eventSystem);
}

}  // namespace dm
