// The boss's volley missile: a light push toward the player from a random sideways
// offset, then the missile explosion on any contact not with another "missile".
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class bossrocket : public Component {
public:
    Ref<SceneObject> sfx;
    Ref<SceneObject> sfxmissile;
    Ref<Rigidbody> rb;
    Ref<SceneObject> explosion;
    int damagevalue = 20;
    Ref<SceneObject> target;
    Vec3 stationary{0, 0, 0};
    float radius = 5;
    float random = 0;
    float random2 = 0;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

    // The point the push is measured from, for the drawn offset and pattern.
    static Vec3 offsetPoint(Vec3 own, float offset, float pattern);

private:
    Routine destrcour();
};

}  // namespace dm
