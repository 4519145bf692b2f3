// A game-service client that needs no network: sign-in follows a setting, and
// achievement steps, progress and leaderboard scores are kept in an SQLite file
// beside the save store (or in memory). Callbacks run before the call returns.
#pragma once

#include "platform/services/game_services.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class LocalGameServices : public GameServicesClient {
public:
    using LogSink = std::function<void(std::string_view)>;

    // `file` empty keeps the records in memory. The file is created at the first
    // report. `log` receives the debug lines, record failures and the leaderboard view.
    LocalGameServices(std::filesystem::path file, bool signInSucceeds, LogSink log);
    ~LocalGameServices() override;
    LocalGameServices(const LocalGameServices&) = delete;
    LocalGameServices& operator=(const LocalGameServices&) = delete;

    bool isAuthenticated() const override { return signedIn_; }
    void setDebugLogging(bool on) override { debug_ = on; }
    void initialize() override;
    void activate() override;
    void authenticate(Callback done, bool silent) override;
    void signOut() override;
    // Reports fail (callback false, nothing kept) while signed out.
    void incrementAchievement(const std::string& id, int steps, Callback done) override;
    void reportProgress(const std::string& id, double progress, Callback done) override;
    void reportScore(std::int64_t score, const std::string& leaderboardId, Callback done) override;
    // Lists the best scores of every leaderboard to the log.
    void showLeaderboard() override;

    // The records so far: 0 for an achievement never reported.
    int achievementSteps(const std::string& id) const;
    // The highest progress reported.
    double achievementProgress(const std::string& id) const;
    // The best `count` scores, best first.
    std::vector<std::int64_t> bestScores(const std::string& leaderboardId, int count) const;

    static constexpr int kLeaderboardRows = 10;

private:
    struct Records;
    bool mayReport(std::string_view op, const std::string& id, const Callback& done);
    void finish(bool ok, const Callback& done, const std::string& line);
    void debug(const std::string& line) const;

    std::unique_ptr<Records> records_;
    bool signInSucceeds_;
    bool signedIn_ = false;
    bool debug_ = false;
    LogSink log_;
};

}  // namespace dm
