// The grenade launcher's grenade: a fuse, then one blast that pushes every body
// around it and damages every enemy collider in its radius.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"
#include "platform/core/world.hpp"

namespace dm {

class PlayerManager;

// Layout: child 0 holds the grenade's visible mesh.
class GrenadeLauncherAmmo : public Component {
public:
    float delay = 2;
    float radius = 5;
    float force = 700;
    TemplateRef explosionEffect;
    Ref<PlayerManager> playerManager;
    Ref<SceneObject> nadesound;
    float countdown = 0;
    bool hasExploded = false;

    void start() override;
    void update() override;
    void describe(Fields& f) override;

private:
    void Explode();
};

}  // namespace dm
