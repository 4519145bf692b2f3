// An enemy missile: a light push toward the player; on any contact it explodes in
// place, hurts a player closer than `radius` and is removed 1 s later.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class ProjectileMissile : public Component {
public:
    Ref<SceneObject> sfx;
    Ref<SceneObject> sfxmissile;
    Ref<Rigidbody> rb;
    Ref<SceneObject> explosion;
    Ref<SceneObject> target;
    Vec3 stationary{0, 0, 0};
    int radius = 5;
    int damagevalue = 20;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    Routine destrcour();
};

}  // namespace dm
