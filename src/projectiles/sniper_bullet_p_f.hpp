// The sniper rifle's physical bullet: its muzzle speed on creation, then it flies
// under physics and hurts every enemy it touches. Something else removes it.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class PlayerManager;
class Rigidbody;

class SniperBulletPF : public Component {
public:
    Ref<PlayerManager> playerManager;
    // Not read: kept as scene data.
    Ref<SceneObject> gunObj;
    Ref<SceneObject> targetObj;
    // World units per second, 0 to 200.
    float bulletSpeed = 0;
    float distance = 0;
    Ref<Rigidbody> rigidbody;

    // On creation, before the firing weapon adds its push.
    void awake() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
