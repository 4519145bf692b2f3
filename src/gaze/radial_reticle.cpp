// RadialReticle: rest placement, orientation toward the gazed element, and the fill timer.
#include "gaze/radial_reticle.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_event_data.hpp"

#include <string>

namespace dm {

Transform* RadialReticle::ReticleTransform() const {
    SceneObject* o = _reticleTransform.get();
    return o ? &o->transform() : nullptr;
}

void RadialReticle::awake() {
    if (Transform* t = ReticleTransform()) {
        _originalScale = t->localScale();
        _originalRotation = t->localRotation();
    }
}

void RadialReticle::ShowRadialImage(bool isActive) {
    if (Image* image = _radialImage.get()) image->object().setActive(isActive);
}

void RadialReticle::SetPosition() {
    Transform* reticle = ReticleTransform();
    SceneObject* camera = _camera.get();
    if (!reticle || !camera) return reportMissing(reticle ? "_camera" : "_reticleTransform");
    const Transform& eye = camera->transform();
    reticle->setPosition(eye.position() + eye.forward() * _defaultDistance);
    reticle->setLocalScale(_originalScale * _defaultDistance);
    reticle->setLocalRotation(_originalRotation);
}

void RadialReticle::SetPosition(const RaycastResult& hit) {
    Transform* reticle = ReticleTransform();
    if (!reticle) return reportMissing("_reticleTransform");
    if (_isNormalUsed)
        reticle->setRotation(fromToRotation(vec::forward, hit.worldNormal));
    else
        reticle->setLocalRotation(_originalRotation);
}

void RadialReticle::StartProgress() { _isRadialFilled = false; }

bool RadialReticle::ProgressRadialImage() {
    if (_isRadialFilled) return false;
    _timer += time().deltaTime();
    setFill(_timer / _radialDuration);
    if (_timer >= _radialDuration) {
        ResetProgress();
        _isRadialFilled = true;
        return true;
    }
    return false;
}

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
    if (!(_radialDuration > 0)) return "_radialDuration must be positive";
    return {};
}

}  // namespace dm
