// The demo bot's closing summary, read from the save store and the local
// game-service records, with what the bot itself saw along the way.
#pragma once

#include "platform/core/world.hpp"

#include <string>
#include <vector>

namespace dm {
class PrefStore;
}

namespace dm::bot {

// What the bot saw that the save does not keep.
struct BotRecord {
    int arenaWave = 0;  // the highest number the arena's wave counter showed
    bool arenaFell = false;  // the fight in the arena ended with the player's death
    std::string shop;   // how the purchase went, empty when never tried
    std::vector<std::string> failures;  // "<phase> (<why>)" for each phase given up
};

// A few readable lines: levels won and stars, currency, shop, arena, achievements.
std::string summaryText(World& world, const PrefStore& store, const BotRecord& record);

}  // namespace dm::bot
