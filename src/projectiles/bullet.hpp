// An enemy bullet: one hard push toward the player at launch, damage when it
// touches the player, and removal shortly after any contact.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class bullet : public Component {
public:
    Ref<Rigidbody> rb;
    Ref<SceneObject> target;
    Vec3 stationary{0, 0, 0};
    int damagevalue = 4;
    float time = 0;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    Routine destrcour();
};

}  // namespace dm
