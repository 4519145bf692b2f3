// Gameplay's reports to the game service: made only while the local user is
// signed in, each with a completion callback that ignores the result.
#pragma once

#include <cstdint>
#include <string>

namespace dm {

class World;

// False too when the world has no game-service client.
bool serviceSignedIn(World& world);
void reportIncrement(World& world, const std::string& id, int steps);
void reportProgress(World& world, const std::string& id, double progress);
void reportScore(World& world, std::int64_t score, const std::string& leaderboardId);

}  // namespace dm
