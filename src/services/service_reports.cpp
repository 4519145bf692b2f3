// Reports go through the world's GameServices system, which traces them.
#include "services/service_reports.hpp"

#include "platform/services/game_services.hpp"

namespace dm {

namespace {

// Folds two cases into one null: no client in this world, and a client whose user is signed out.
// Each report asks again, and one made while the answer is null is dropped, not queued.
GameServices* signedInServices(World& world) {
    GameServices* services = world.system<GameServices>();
    return services && services->isAuthenticated() ? services : nullptr;
}

// Drops the success flag, so a failed report is neither retried nor logged from here.
void ignoreResult(bool) {}

}  // namespace

bool serviceSignedIn(World& world) { return signedInServices(world) != nullptr; }

void reportIncrement(World& world, const std::string& id, int steps) {
    if (GameServices* s = signedInServices(world)) s->incrementAchievement(id, steps, ignoreResult);
}

void reportProgress(World& world, const std::string& id, double progress) {
    if (GameServices* s = signedInServices(world)) s->reportProgress(id, progress, ignoreResult);
}

void reportScore(World& world, std::int64_t score, const std::string& leaderboardId) {
    if (GameServices* s = signedInServices(world)) s->reportScore(score, leaderboardId, ignoreResult);
}

}  // namespace dm
