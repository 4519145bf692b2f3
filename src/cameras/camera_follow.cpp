// CameraFollow: a short probe behind the shoulder decides between the far and the
// close position; the far one is offset along the world axes, not the player's.
#include "cameras/camera_follow.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/physics_world.hpp"

namespace dm {

namespace {
constexpr float kProbeLength = 3;
// Just in front of the close pivot, so the camera does not sit inside its plane.
constexpr float kCloseBack = 0.01f;
}  // namespace

void CameraFollow::lateUpdate() {
    SceneObject* pivot = CameraPivotLocation.get();
    if (!pivot) return;
    if (blockedBehind(*pivot)) {
        if (SceneObject* close = CameraPivotLocation2.get())
            transform().setPosition(close->transform().position() - close->transform().forward() * kCloseBack);
        return;
    }
    SceneObject* target = player.get();
    if (!target) return;
    Vec3 behind = target->transform().position() - target->transform().forward() * cameraDistance;
    transform().setPosition(behind + Vec3{xOffset, yOffset, 0});
}

bool CameraFollow::blockedBehind(const SceneObject& pivot) const {
    auto* physics = world().system<PhysicsWorld>();
    if (!physics) return false;
    RaycastHit hit;
    return physics->raycast(pivot.transform().position(), -pivot.transform().forward(), hit, kProbeLength);
}

void CameraFollow::describe(Fields& f) {
    f.field("player", player);
    f.field("CameraPivotLocation", CameraPivotLocation);
    f.field("CameraPivotLocation2", CameraPivotLocation2);
    f.field("cameraDistance", cameraDistance);
    f.field("xOffset", xOffset);
    f.field("yOffset", yOffset);
    f.field("positionflag", positionflag);
}

}  // namespace dm
