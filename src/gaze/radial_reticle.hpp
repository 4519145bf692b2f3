// The gaze pointer: a reticle resting in front of the head camera, and the radial
// image whose fill times how long the gaze has rested on a selectable item.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace dm {

class Image;
struct RaycastResult;

class RadialReticle : public Component {
public:
    float _defaultDistance = 5;
    bool _isNormalUsed = false;
    // Transforms are held through their objects: a reference names an object.
    Ref<SceneObject> _reticleTransform;
    Ref<SceneObject> _camera;
    Ref<Image> _radialImage;
    float _radialDuration = 2;
    bool _isRadialFilled = false;
    float _timer = 0;
    Vec3 _originalScale{1, 1, 1};
    Quat _originalRotation = identityQuat;

    bool IsNormalUsed() const { return _isNormalUsed; }
    void IsNormalUsed(bool value) { _isNormalUsed = value; }
    // The reticle object's transform, or null when none is set.
    Transform* ReticleTransform() const;

    void ShowRadialImage(bool isActive);
    // Rest placement: straight ahead of the camera at the default distance.
    void SetPosition();
    // Over a gazed element only the orientation changes.
    void SetPosition(const RaycastResult& hit);
    // Arms the fill for a new item; time already gathered counts toward it.
    void StartProgress();
    // Advances the fill by this frame's game time; true only on the completing frame.
    bool ProgressRadialImage();
    void ResetProgress();

    void awake() override;
    void describe(Fields& f) override;
    std::string validate() const override;

    // The seconds a fill takes: the player's chosen dwell, else the scene's own.
    float fillSeconds() const;

private:
    void setFill(float amount);
    // The player's reticle size and high-contrast look, re-applied when they change.
    void applyLook();
    Image* dotImage() const;
    Color ownColor_;
    Color ownRadialColor_;
    bool lookApplied_ = false;
    void reportMissing(const char* field);
    bool reported_ = false;
};

}  // namespace dm
