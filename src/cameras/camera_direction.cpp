// CameraDirection: placed from the target every frame; its rotation is left alone.
#include "cameras/camera_direction.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

void CameraDirection::update() {
    SceneObject* base = basePlayer.get();
    if (!base) return;
    playerPosition = base->transform().position();
    playerDirection = base->transform().forward();
    transform().setPosition(playerPosition + playerDirection * distancefromPlayer);
}

void CameraDirection::describe(Fields& f) {
    f.field("basePlayer", basePlayer);
    f.field("offset", offset);
    f.field("distancefromPlayer", distancefromPlayer);
}

}  // namespace dm
