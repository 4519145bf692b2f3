// A firing turret that shoots three-shot bursts, each shot with its own muzzle
// flash, at a player in range and in sight.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

// Layout: the object is the base that turns level; its child 1 is the gun that tilts.
class TurretBurst : public Component {
public:
    Ref<SceneObject> target;
    float range = 12;
    TemplateRef projectile;
    Ref<SceneObject> spawnPoint;
    Ref<SceneObject> effect;
    Ref<SceneObject> effect2;
    Ref<SceneObject> effect3;
    bool hitPlayer = false;
    int rayflag = 1;

    void start() override;
    void update() override;
    void describe(Fields& f) override;

    void Shoot();

private:
    void TargetingSystem();
    void raycasting();
    Routine raycastWait();
    bool engaged() const;
    void fireOne(const Ref<SceneObject>& flash);
    Routine shootburst();
};

}  // namespace dm
