// PlatformMove: a platform that spins on its own axes every frame and shuttles
// between two waypoints, turned round by the waypoints' trigger volumes.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class PlatformMove : public Component {
public:
    Ref<SceneObject> pointa;
    Ref<SceneObject> pointb;
    // 0 still, 1 toward pointb, 2 toward pointa.
    int topoint = 0;
    // Degrees about the own x, y and z axes, every frame.
    int x = 0;
    int y = 0;
    int t = 0;

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void describe(Fields& f) override;

private:
    SceneObject* heading() const;
};

}  // namespace dm
