// AnimatorBegin: the object's animation waits, animator disabled, until the player
// touches the object.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class AnimatorBegin : public Component {
public:
    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace dm
