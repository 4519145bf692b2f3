// The identifier constants, read from the settings by their names.
#include "services/gpgs_ids.hpp"

#include <utility>

namespace dm {

// Walks a table that ties each settings key to its static string, copies the values found and
// collects the names of those absent, so the caller can report them.
std::vector<std::string> GPGSIds::load(const Settings& settings) {
    // A constant is loaded only if it has a row here; one declared in the class without a row
    // would stay empty and never be listed as missing.
    const std::pair<const char*, std::string*> constants[] = {
        {"achievement_soldier", &achievement_soldier},
        {"achievement_sergeant", &achievement_sergeant},
        {"achievement_captain", &achievement_captain},
        {"achievement_tactician", &achievement_tactician},
        {"achievement_strategist", &achievement_strategist},
        {"achievement_warlord", &achievement_warlord},
        {"achievement_its_ok", &achievement_its_ok},
        {"achievement_get_better_in_game", &achievement_get_better_in_game},
        {"achievement_star_roller", &achievement_star_roller},
        {"achievement_star_grabber", &achievement_star_grabber},
        {"achievement_star_keeper", &achievement_star_keeper},
        {"achievement_scavenger", &achievement_scavenger},
        {"achievement_treasure_hunter", &achievement_treasure_hunter},
        {"achievement_tomb_raider", &achievement_tomb_raider},
        {"achievement_hardcore_gamer", &achievement_hardcore_gamer},
        {"achievement_hunter", &achievement_hunter},
        {"leaderboard_arena_ostrevanes", &leaderboard_arena_ostrevanes},
    };
    std::vector<std::string> missing;
    for (const auto& [name, value] : constants) {
        auto it = settings.services.find(name);
        // Only an absent key counts as missing; a key present with an empty value is copied and
        // not reported.
        if (it == settings.services.end()) {
            missing.emplace_back(name);
            // The strings are static, so clearing keeps a value from an earlier load from
            // surviving.
            value->clear();
        } else {
            *value = it->second;
        }
    }
    return missing;
}

}  // namespace dm
