// The boss's salvo rocket: thrown up and along world z (its name picks the way),
// then pulled every frame toward where the player stood at launch; it explodes
// on its first contact with anything but a "missile".
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

// Layout: child 1 carries the rocket's visible body.
class mlrsboss : public Component {
public:
    Ref<SceneObject> sfx;
    Ref<SceneObject> sfxmissile;
    Ref<Rigidbody> rb;
    Ref<SceneObject> explosion;
    int damagevalue = 20;
    Ref<SceneObject> target;
    Vec3 stationary{0, 0, 0};
    bool follow = false;
    float radius = 0;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    Routine gomlrs();
    Routine destrcour();
};

}  // namespace dm
