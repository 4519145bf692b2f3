// A player shot that sets itself flying at a fixed speed towards the player's
// projectile muzzle. Something else (the template, the scene) removes it.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class playersbullet1 : public Component {
public:
    Ref<Rigidbody> rb;

    void start() override;
    void describe(Fields& f) override;
};

}  // namespace dm
