// RadialReticle: rest placement, orientation toward the gazed element, and the fill timer.
#include "gaze/radial_reticle.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_event_data.hpp"

#include <string>

namespace dm {

// Places the gaze pointer, colours it and times its fill. awake has to run before any placement or
// look change, because it saves the scale, rotation and colours the later calls start from.
// StartProgress arms the fill, ProgressRadialImage advances it until it completes and disarms
// itself, and ResetProgress clears the gathered time. Player settings are read again on each use,
// so a change shows without a restart. Unset references are skipped, and placement logs the first
// one it misses.
Transform* RadialReticle::ReticleTransform() const {
    SceneObject* o = _reticleTransform.get();
    return o ? &o->transform() : nullptr;
}

namespace {
// Opaque yellow reads against both the dark sky and the pale menu panels.
constexpr Color kHighContrast{1, 0.92f, 0, 1};
}  // namespace

void RadialReticle::awake() {
    if (Transform* t = ReticleTransform()) {
        // SetPosition scales from this saved value. Scaling from the current one would multiply
        // the reticle's size again on every placement.
        _originalScale = t->localScale();
        _originalRotation = t->localRotation();
    }
    // Saved before applyLook can overwrite them, so that turning high contrast off has colours to
    // return to.
    if (Image* dot = dotImage()) ownColor_ = dot->color;
    if (Image* ring = _radialImage.get()) ownRadialColor_ = ring->color;
}

void RadialReticle::ShowRadialImage(bool isActive) {
    if (Image* image = _radialImage.get()) image->object().setActive(isActive);
    applyLook();
}

Image* RadialReticle::dotImage() const {
    SceneObject* o = _reticleTransform.get();
    return o ? o->getComponent<Image>() : nullptr;
}

float RadialReticle::fillSeconds() const {
    const PlayerSettings& settings = playerSettings(world());
    // The settings value counts only once the player has chosen it; until then the scene's
    // duration stands.
    return settings.chosen("gaze.dwell") ? settings.values().gazeDwell : _radialDuration;
}

// Untouched until the player picks a look, so the scene's own colours stand.
void RadialReticle::applyLook() {
    const PlayerSettingValues& v = playerSettings(world()).values();
    // When high contrast is switched off after use, lookApplied_ is still true, so one more pass
    // gets through to restore the saved colours. After that this returns early again.
    if (!v.highContrastReticle && !lookApplied_) return;
    lookApplied_ = v.highContrastReticle;
    if (Image* dot = dotImage()) dot->color = v.highContrastReticle ? kHighContrast : ownColor_;
    if (Image* ring = _radialImage.get()) ring->color = v.highContrastReticle ? kHighContrast : ownRadialColor_;
}

void RadialReticle::SetPosition() {
    Transform* reticle = ReticleTransform();
    SceneObject* camera = _camera.get();
    if (!reticle || !camera) return reportMissing(reticle ? "_camera" : "_reticleTransform");
    const Transform& eye = camera->transform();
    reticle->setPosition(eye.position() + eye.forward() * _defaultDistance);
    const float size = playerSettings(world()).values().reticleSize;
    // Size grows with distance, so the reticle looks equally large wherever it rests: at distance
    // 5 the scale is 5 times the original, and a player size of 2 makes it 10 times.
    reticle->setLocalScale(size == 1 ? _originalScale * _defaultDistance : _originalScale * (_defaultDistance * size));
    reticle->setLocalRotation(_originalRotation);
    applyLook();
}

void RadialReticle::SetPosition(const RaycastResult& hit) {
    Transform* reticle = ReticleTransform();
    if (!reticle) return reportMissing("_reticleTransform");
    // Turns the reticle's forward axis onto the surface normal in world space. The other branch
    // puts back the saved local rotation, undoing an earlier tilt.
    if (_isNormalUsed)
        reticle->setRotation(fromToRotation(vec::forward, hit.worldNormal));
    else
        reticle->setLocalRotation(_originalRotation);
}

void RadialReticle::StartProgress() { _isRadialFilled = false; }

bool RadialReticle::ProgressRadialImage() {
    // A completed fill stays off until StartProgress, so a steady gaze selects an item once and
    // not again after each further duration.
    if (_isRadialFilled) return false;
    const float duration = fillSeconds();
    _timer += time().deltaTime();
    // The ratio can pass 1 on the last frame, but ResetProgress sets the fill back to 0 within the
    // same call. With a duration of 2 and frames of 0.5 seconds, the fills are 0.25, 0.5, 0.75 and
    // 1, and the fourth call returns true.
    setFill(_timer / duration);
    if (_timer >= duration) {
        ResetProgress();
        _isRadialFilled = true;
        return true;
    }
    return false;
}

// Leaves _isRadialFilled alone: clearing the time does not arm a finished fill again.
void RadialReticle::ResetProgress() {
    _timer = 0;
    setFill(0);
}

void RadialReticle::setFill(float amount) {
    if (Image* image = _radialImage.get()) image->setFillAmount(amount);
}

// Said once: the placement runs every frame the gaze is on nothing.
void RadialReticle::reportMissing(const char* field) {
    if (reported_) return;
    reported_ = true;
    log("RadialReticle on '" + object().path() + "': " + field + " is not set");
}

void RadialReticle::describe(Fields& f) {
    f.field("_defaultDistance", _defaultDistance);
    f.field("_isNormalUsed", _isNormalUsed);
    f.field("_reticleTransform", _reticleTransform);
    f.field("_camera", _camera);
    f.field("_radialImage", _radialImage);
    f.field("_radialDuration", _radialDuration);
}

std::string RadialReticle::validate() const {
    // Written as a negated comparison so that NaN is refused along with zero and negatives; this
    // value can be the divisor in ProgressRadialImage.
    if (!(_radialDuration > 0)) return "_radialDuration must be positive";
    return {};
}

}  // namespace dm
