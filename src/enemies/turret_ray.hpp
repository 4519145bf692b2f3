// A tracking turret that never fires: it turns to face the player whenever a ray
// from its muzzle meets the player first.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Collider;

// The last ray's result, held by weak references so it stays safe between frames.
struct TurretRayHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;
    Ref<SceneObject> object;  // its transform is the collider object's
};

class turretRay : public Component {
public:
    Ref<SceneObject> target;
    TurretRayHit hit;
    Ref<SceneObject> spawnPoint;
    float range = 0;

    void start() override;
    void describe(Fields& f) override;

private:
    void ShootingTarget();
};

}  // namespace dm
