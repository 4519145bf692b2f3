// platfromstick: a surface that carries the player. While the player touches it the
// player's object is its child, so the surface's moves and turns move the player.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class platfromstick : public Component {
public:
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;
};

}  // namespace dm
