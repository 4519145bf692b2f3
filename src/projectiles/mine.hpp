// A mine placed in a level: it explodes and hurts the player when the player
// touches it, and is removed on the next frame. Nothing else sets it off.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class mine : public Component {
public:
    Ref<SceneObject> player;
    float time = 0;
    int damagevalue = 20;
    Ref<SceneObject> explosion;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    Routine destrcour();
};

}  // namespace dm
