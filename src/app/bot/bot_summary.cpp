// The summary the demo bot prints at the end of its run.
#include "app/bot/bot_summary.hpp"

#include "platform/services/game_services.hpp"
#include "platform/services/local_game_services.hpp"
#include "platform/store/pref_store.hpp"
#include "state/save_keys.hpp"

#include <sstream>

namespace dm::bot {

namespace {

constexpr int kLastCampaignLevel = 15;
constexpr int kLastShopItem = 20;
constexpr std::string_view kAchievementPrefix = "achievement_";
constexpr std::string_view kLeaderboardPrefix = "leaderboard_";

// Won and unlocked are counted apart: a level is unlocked when its bought entry is 1, and won only
// when its star count is above zero. An unlocked level without stars therefore raises the second
// number but is not listed.
void levels(std::ostream& out, const PrefStore& store) {
    std::ostringstream won;
    int count = 0;
    int unlocked = 0;
    for (int level = 1; level <= kLastCampaignLevel; ++level) {
        int index = level + save_keys::kLevelIndexOffset;
        if (store.getInt(save_keys::bought(index)) == 1) ++unlocked;
        int stars = store.getInt(save_keys::amount(index));
        if (stars <= 0) continue;
        // The post-increment both counts the level and picks the separator: the first one won
        // opens the bracket, later ones get a comma. Three stars on level 1 and one on level 2
        // give "levels won: 2 (level 1: 3 stars, level 2: 1 star)"; with none won, neither bracket
        // is written.
        won << (count++ ? ", " : " (") << "level " << level << ": " << stars << (stars == 1 ? " star" : " stars");
    }
    out << "  levels won: " << count << (count ? won.str() + ")" : "") << '\n';
    out << "  levels unlocked: " << unlocked << '\n';
}

void economy(std::ostream& out, const PrefStore& store, const BotRecord& record) {
    out << "  currency: " << store.getInt("ic") << " Intergalactic Currency\n";
    out << "  owned items:";
    // Item numbers start at 0 and include the last one. They go through the same bought() keys as
    // the shifted level numbers in levels(), so the two ranges must stay apart or an unlocked
    // level would be listed as an owned item.
    for (int n = 0; n <= kLastShopItem; ++n)
        if (store.getInt(save_keys::bought(n)) == 1) out << ' ' << n;
    out << "; stat levels:";
    for (int k = 1; k <= 4; ++k) out << ' ' << store.getInt("statlevel" + std::to_string(k));
    out << '\n';
    if (!record.shop.empty()) out << "  shop: " << record.shop << '\n';
}

std::string shortName(const std::string& constant, std::string_view prefix) {
    return constant.compare(0, prefix.size(), prefix) == 0 ? constant.substr(prefix.size()) : constant;
}

void services(std::ostream& out, World& world, const BotRecord& record) {
    auto* system = world.system<GameServices>();
    // Only the local client has records to read here. With no service system or another kind of
    // client, the pointer stays null, the loop below stops at once, and the achievements read
    // "none".
    auto* local = system ? dynamic_cast<LocalGameServices*>(&system->client()) : nullptr;
    std::int64_t best = 0;
    std::ostringstream achievements;
    int shown = 0;
    for (const auto& [constant, id] : world.settings().services) {
        if (!local) break;
        if (constant.starts_with(kLeaderboardPrefix)) {
            auto scores = local->bestScores(id, 1);
            // One score is kept across all leaderboards, the highest of their top entries; the
            // line below leaves it out while it is still 0.
            if (!scores.empty() && scores.front() > best) best = scores.front();
            continue;
        }
        if (!constant.starts_with(kAchievementPrefix)) continue;
        int steps = local->achievementSteps(id);
        bool unlocked = local->achievementProgress(id) >= 100;
        // An achievement is listed once it has a step or has reached 100 percent. Three steps at
        // 30 percent print the short name and 3; at 100 the step count gives way to "(unlocked)".
        if (steps == 0 && !unlocked) continue;
        achievements << (shown++ ? ", " : " ") << shortName(constant, kAchievementPrefix);
        if (unlocked) achievements << " (unlocked)";
        else achievements << ' ' << steps;
    }
    out << "  arena: ";
    if (record.arenaWave > 0) out << "wave " << record.arenaWave << " reached";
    else out << "not played";
    if (record.arenaFell) out << ", where the player fell";
    if (best > 0) out << "; best leaderboard score " << best;
    out << '\n';
    out << "  achievements:" << (shown ? achievements.str() : std::string(" none")) << '\n';
}

}  // namespace

std::string summaryText(World& world, const PrefStore& store, const BotRecord& record) {
    std::ostringstream out;
    out << "Demo bot summary\n";
    levels(out, store);
    economy(out, store, record);
    services(out, world, record);
    if (!record.failures.empty()) {
        out << "  given up:";
        for (std::size_t i = 0; i < record.failures.size(); ++i) out << (i ? "; " : " ") << record.failures[i];
        out << '\n';
    }
    // The game-service records live beside the save: a fresh start removes both.
    const std::filesystem::path services = gameServicesPathFor(store.path());
    out << "  files: save " << store.path().string();
    if (!services.empty()) out << ", game services " << services.string();
    out << '\n';
    return out.str();
}

}  // namespace dm::bot
