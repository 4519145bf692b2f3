// The menu's rate-the-game button.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class LinkToAppStore : public Component {
public:
    // Opens the game's page in the app store.
    void RedirectAppStore();
};

}  // namespace dm
