// CameraCollision: the heading eases towards the target's the short way round, at a
// rate of damping per second of frame time.
#include "cameras/camera_collision.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"

namespace dm {

void CameraCollision::start() {
    if (SceneObject* t = target.get()) offset = t->transform().position() - transform().position();
}

void CameraCollision::lateUpdate() {
    SceneObject* t = target.get();
    if (!t) return;
    Transform& aim = t->transform();
    float heading = lerpAngle(transform().eulerAngles().y, aim.eulerAngles().y, time().deltaTime() * damping);
    transform().setPosition(aim.position() - angleAxis(heading, vec::up) * offset);
    transform().lookAt(aim);
}

void CameraCollision::describe(Fields& f) {
    f.field("target", target);
    f.field("damping", damping);
}

}  // namespace dm
