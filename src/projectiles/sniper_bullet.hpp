// An enemy sniper shot: one hard push toward the level's "Target" object at
// launch, damage when it touches the player, removal shortly after any contact.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class sniperBullet : public Component {
public:
    Ref<Rigidbody> rb;
    Ref<SceneObject> target;
    Ref<SceneObject> player;
    Vec3 stationary{0, 0, 0};
    float time = 0;
    int damagevalue = 5;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    Routine destrcour();
};

}  // namespace dm
