// The menu's arena button.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class ArenaButton : public Component {
public:
    // Opens the arena scene.
    void LoadArena();
};

}  // namespace dm
