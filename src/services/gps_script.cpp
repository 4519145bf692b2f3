// GPSscript: the sign-in steps and the two menu operations.
#include "services/gps_script.hpp"

#include "platform/core/world.hpp"
#include "platform/services/game_services.hpp"

namespace dm {

// Looks the client up afresh on each call and may return null, so callers test the result before
// use. reportedMissing_ latches on the first miss, so the log line is written at most once per
// component, however often the menu's calls come.
GameServices* GPSscript::services() {
    GameServices* s = world().system<GameServices>();
    if (!s && !reportedMissing_) log("GPSscript: this world has no game-service client");
    reportedMissing_ = reportedMissing_ || !s;
    return s;
}

void GPSscript::start() {
    GameServices* s = services();
    if (!s) return;
    s->setDebugLogging(true);
    s->initialize();
    s->activate();
    authenticate(*s, true);
}

void GPSscript::authenticate(GameServices& s, bool silent) {
    // A client may answer later; by then this component may be gone.
    Ref<GPSscript> self(this);
    s.authenticate(
        [self](bool success) {
            if (GPSscript* script = self.get()) script->SignInCallback(success);
        },
        silent);
}

void GPSscript::SignIn() {
    GameServices* s = services();
    if (!s) return;
    // The toggle goes by the client's state at the moment of the press, with no flag kept here;
    // false asks for the interactive sign-in, where start asks for a silent one.
    if (s->isAuthenticated())
        s->signOut();
    else
        authenticate(*s, false);
}

void GPSscript::SignInCallback(bool success) {
    log(success ? "(Duskmere) Signed in!" : "(Duskmere) Sign-in failed...");
}

void GPSscript::ShowLeaderboards() {
    GameServices* s = services();
    if (s && s->isAuthenticated()) s->showLeaderboard();
}

}  // namespace dm
