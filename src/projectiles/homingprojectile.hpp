// A homing shot: flies straight at the player's current position every frame at a
// fixed speed, explodes on contact, and is gone 10 s after its start at the latest.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class homingprojectile : public Component {
public:
    Ref<SceneObject> sfx;
    Ref<SceneObject> sfxmissile;
    Ref<Rigidbody> rb;
    Ref<SceneObject> explosion;
    Ref<SceneObject> target;
    float destroytime = 0;
    float destroytime2 = 10;
    int radius = 2;
    int damagevalue = 10;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    void impact();
    Routine destrcour();
    Routine destrcour2();
};

}  // namespace dm
