// LookCamera: yaw builds on the object's own local yaw, pitch on the kept rotY, held
// short of straight up and down.
#include "cameras/look_camera.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/rigidbody.hpp"

namespace dm {

namespace {
constexpr int kRightMouse = 1;
constexpr float kPitchLimit = 89.5f;
const Vec3 kLifted{0, 3500, 0};
}  // namespace

// Physics must never turn a camera the mouse steers.
void LookCamera::start() {
    if (auto* body = object().getComponent<Rigidbody>()) body->setFreezeRotation(true);
}

void LookCamera::update() {
    if (input().getMouseButton(kRightMouse)) {
        float yaw = transform().localEulerAngles().y + input().getAxis("Mouse X") * mouseSensitivityX;
        rotY = clamp(rotY + input().getAxis("Mouse Y") * mouseSensitivityY, -kPitchLimit, kPitchLimit);
        transform().setLocalEulerAngles({-rotY, yaw, 0});
    }
    if (input().getKey(Key::U)) transform().setLocalPosition(kLifted);
}

void LookCamera::describe(Fields& f) {
    f.field("speedNormal", speedNormal);
    f.field("speedFast", speedFast);
    f.field("mouseSensitivityX", mouseSensitivityX);
    f.field("mouseSensitivityY", mouseSensitivityY);
}

}  // namespace dm
