// The online game service the game reports to: sign-in, achievements and a
// leaderboard. Game code reaches the world's client through the GameServices system.
#pragma once

#include "platform/core/world.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace dm {

// The operations the game uses; authenticate and the three reports tell their
// outcome through a callback with a success flag.
class GameServicesClient {
public:
    using Callback = std::function<void(bool success)>;

    virtual ~GameServicesClient() = default;

    // The local user's authenticated flag.
    virtual bool isAuthenticated() const = 0;
    virtual void setDebugLogging(bool on) = 0;
    // Initialises with the default configuration (no options).
    virtual void initialize() = 0;
    // Makes this client the platform's social interface.
    virtual void activate() = 0;
    virtual void authenticate(Callback done, bool silent) = 0;
    virtual void signOut() = 0;
    virtual void incrementAchievement(const std::string& id, int steps, Callback done) = 0;
    // 100.0 unlocks the achievement.
    virtual void reportProgress(const std::string& id, double progress, Callback done) = 0;
    virtual void reportScore(std::int64_t score, const std::string& leaderboardId, Callback done) = 0;
    virtual void showLeaderboard() = 0;
};

// The world's game-service facility: traces every sign-in, sign-out, report and
// leaderboard view as a "service" event (op, id, value), then hands it on.
class GameServices : public WorldSystem, public GameServicesClient {
public:
    GameServices(World& world, std::unique_ptr<GameServicesClient> client);

    GameServicesClient& client() { return *client_; }

    bool isAuthenticated() const override;
    void setDebugLogging(bool on) override;
    void initialize() override;
    void activate() override;
    void authenticate(Callback done, bool silent) override;
    void signOut() override;
    void incrementAchievement(const std::string& id, int steps, Callback done) override;
    void reportProgress(const std::string& id, double progress, Callback done) override;
    void reportScore(std::int64_t score, const std::string& leaderboardId, Callback done) override;
    void showLeaderboard() override;

private:
    World& world_;
    std::unique_ptr<GameServicesClient> client_;
};

// Where the local client keeps its records for a save store: "<store>.services.sqlite"
// beside it; empty (kept in memory) for a store with no file.
std::filesystem::path gameServicesPathFor(const std::filesystem::path& storePath);

// Gives the world a GameServices system around a local client whose records sit
// beside `storePath` (empty: in memory) and whose sign-in follows the settings.
GameServices& installLocalGameServices(World& world, const std::filesystem::path& storePath);

}  // namespace dm
