// CameraFollow: keeps its object behind the player at a fixed distance, or at the
// close pivot when something stands right behind the shoulder.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class CameraFollow : public Component {
public:
    Ref<SceneObject> player;
    Ref<SceneObject> CameraPivotLocation;
    Ref<SceneObject> CameraPivotLocation2;
    float cameraDistance = 10;
    float xOffset = 2;
    float yOffset = 1;
    int positionflag = 0;

    void lateUpdate() override;
    void describe(Fields& f) override;

private:
    bool blockedBehind(const SceneObject& pivot) const;
};

}  // namespace dm
