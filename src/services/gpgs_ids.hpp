// The game-service identifiers, one constant per achievement or leaderboard. Their
// values are configuration: the settings' "services" map, by constant name.
#pragma once

#include "platform/core/settings.hpp"

#include <string>
#include <vector>

namespace dm {

class GPGSIds {
public:
    static inline std::string achievement_soldier;
    static inline std::string achievement_sergeant;
    static inline std::string achievement_captain;
    static inline std::string achievement_tactician;
    static inline std::string achievement_strategist;
    static inline std::string achievement_warlord;
    static inline std::string achievement_its_ok;
    static inline std::string achievement_get_better_in_game;
    static inline std::string achievement_star_roller;
    static inline std::string achievement_star_grabber;
    static inline std::string achievement_star_keeper;
    static inline std::string achievement_scavenger;
    static inline std::string achievement_treasure_hunter;
    static inline std::string achievement_tomb_raider;
    static inline std::string achievement_hardcore_gamer;
    static inline std::string achievement_hunter;
    static inline std::string leaderboard_arena_ostrevanes;

    // Fills every constant from the settings; returns the names the settings lack
    // (those constants are left empty, and reports with them are refused).
    static std::vector<std::string> load(const Settings& settings);
};

}  // namespace dm
