// FireTrapDamage: a fire volume that burns the player on every physics step the
// player spends inside it.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class FireTrapDamage : public Component {
public:
    void onTriggerEnter(Collider& other) override { burn(other); }
    void onTriggerStay(Collider& other) override { burn(other); }

private:
    void burn(Collider& other);
};

}  // namespace dm
