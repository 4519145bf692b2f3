// A firing turret that shoots single shots at a player in range and in sight,
// with a barrel that spins without pause.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

// Layout: the object is the base that turns level; its child 1 is the gun that
// tilts, and child 1 of the gun is the barrel that spins.
class TurretHard : public Component {
public:
    Ref<SceneObject> target;
    float range = 12;
    TemplateRef projectile;
    Ref<SceneObject> spawnPoint;
    bool hitPlayer = false;
    int rayflag = 1;

    void start() override;
    void update() override;
    void describe(Fields& f) override;

private:
    void TargetingSystem();
    void raycasting();
    Routine raycastWait();
    bool engaged() const;
    void track();
    void spinBarrel();
    void Shoot();
};

}  // namespace dm
