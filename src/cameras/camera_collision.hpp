// CameraCollision: holds its object at the offset it started with from a target,
// swinging it round the vertical axis after the target's heading.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class CameraCollision : public Component {
public:
    Ref<SceneObject> target;
    float damping = 1;
    // From the object to the target, recorded at start.
    Vec3 offset{0, 0, 0};

    void start() override;
    void lateUpdate() override;
    void describe(Fields& f) override;
};

}  // namespace dm
