// Signs the player in to the game service at start, and offers the menu's
// sign-in toggle and leaderboard buttons.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class GameServices;

class GPSscript : public Component {
public:
    // Debug logging, initialise, activate, then a silent sign-in.
    void start() override;
    // Signs out when signed in, else asks for an interactive sign-in.
    void SignIn();
    // Shows the leaderboard view, only while signed in.
    void ShowLeaderboards();

private:
    void SignInCallback(bool success);
    GameServices* services();
    void authenticate(GameServices& services, bool silent);

    bool reportedMissing_ = false;
};

}  // namespace dm
