// VictoryManager: the star count, the reward, the unlock and the way out.
#include "state/victory_manager.hpp"

#include "platform/content/fields.hpp"
#include "platform/physics/collision.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/text.hpp"
#include "player/player_manager.hpp"
#include "services/gpgs_ids.hpp"
#include "services/service_reports.hpp"
#include "state/products.hpp"
#include "state/save_keys.hpp"
#include "state/scene_layout.hpp"

#include <algorithm>
#include <string>

namespace dm {

namespace {

constexpr int kMenuScene = 1;
constexpr int kEndingScene = 4;
constexpr int kStarMoney = 100;
constexpr int kExitReward = 400;
constexpr double kVictoryShown = 1.2;
constexpr double kFrozen = 1.0;

std::vector<Ref<SceneObject>> tagged(World& world, std::string_view tag) {
    std::vector<Ref<SceneObject>> out;
    for (SceneObject* o : world.findAllWithTag(tag)) out.emplace_back(o);
    return out;
}

}  // namespace

void VictoryManager::start() {
    allPanelsActivated = false;
    allEnemiesDead = false;
    starmoneys = 0;
    starearned = 0;
    // Turns the level number into the key index the saved names use: "curlvl" 1 gives 26, so this
    // level reads and writes "Amount26" and "Bought26".
    levelno = prefs().getInt("curlvl") + save_keys::kLevelIndexOffset;
    startPlayerAt();
}

void VictoryManager::startPlayerAt() { placePlayerAt(world(), startPoint.get(), "VictoryManager"); }

void VictoryManager::onCollisionEnter(const Collision& collision) {
    if (collision.object) exitTouched(*collision.object);
}

void VictoryManager::exitTouched(SceneObject& other) {
    // Every contact is a star, whatever touched the exit: the player's own is the star for reaching it.
    starearned += 1;
    // Enemies are looked up only for the player's contact, and no more once none was found. The
    // two flags and the logged counts inform only: starsCheck makes its own lookups and does not
    // read the flags.
    if (other.compareTag("Player") && !allEnemiesDead) {
        EnemiesLeft = tagged(world(), "enemy");
        if (!EnemiesLeft.empty())
            log("Enemies left : " + std::to_string(EnemiesLeft.size()));
        else
            allEnemiesDead = true;
    }
    ActivePanels = tagged(world(), "panel");
    if (!ActivePanels.empty())
        log("Active Panels : " + std::to_string(ActivePanels.size()));
    else
        allPanelsActivated = true;
    VictoryScreen(other);
}

// Runs the win in a fixed order: stars first, because starsCheck sets the starmoneys that
// payReward adds, then the unlock, then the payment, whose save also flushes the keys set before
// it. The freeze comes last and leads out of the scene.
void VictoryManager::VictoryScreen(SceneObject& other) {
    if (!other.compareTag("Player")) return;
    // Nothing hurts the player once the level is won.
    if (auto* player = other.getComponentInParent<PlayerManager>()) player->immune = true;
    starsCheck();
    // requireRef throws on an unset field, so without blur or victorycanv the unlock, the reward
    // and the way out below are not reached.
    requireRef(blur, *this, "VictoryManager", "blur").setActive(true);
    SceneObject& canvas = requireRef(victorycanv, *this, "VictoryManager", "victorycanv");
    canvas.setActive(true);
    log("Won level key " + std::to_string(levelno) + ", " + save_keys::bought(levelno) + " = " +
        std::to_string(prefs().getInt(save_keys::bought(levelno))));
    // Key indices run on with the levels: winning level 1 (26) sets "Bought27", which opens level
    // 2.
    unlockLevel = levelno + 1;
    prefs().setInt(save_keys::bought(unlockLevel), 1);
    payReward(canvas);
    startRoutine(FreezeTime());
}

// Star money, the currency collected on the way and the exit's own 400; the save
// flushes the unlock and the star record with it.
void VictoryManager::payReward(SceneObject& canvas) {
    // A first win with three stars and nothing collected pays 300 + 0 + 400 = 700.
    int reward = starmoneys + PlayerManager::currency + kExitReward;
    traceEvent("victory", {{"level", levelno - save_keys::kLevelIndexOffset},
                           {"stars", starearned},
                           {"star_money", starmoneys},
                           {"reward", reward}});
    requireComponent<Text>(canvas.child(6).child(0), "VictoryManager", "Text").text = std::to_string(reward);
    Products::IntergalacticCurrency += reward;
    Products::saveCounters(world());
}

// Adds up to two stars to those exitTouched counted: one when no enemy is left, one when no panel
// is. A single contact with both cleared makes 3.
void VictoryManager::starsCheck() {
    EnemiesLeft = tagged(world(), "enemy");
    if (EnemiesLeft.empty()) starearned += 1;
    ActivePanels = tagged(world(), "panel");
    if (ActivePanels.empty()) starearned += 1;
    reportIncrement(world(), GPGSIds::achievement_star_grabber, starearned);
    reportIncrement(world(), GPGSIds::achievement_star_keeper, starearned);
    reportIncrement(world(), GPGSIds::achievement_star_roller, starearned);
    int previousBest = prefs().getInt(save_keys::amount(levelno));
    // With three stars already on record, starmoneys keeps the 0 from start and the stars group
    // stays untouched; the star achievements above have still been reported.
    if (previousBest > 2) return;
    // Only stars above the best so far are paid.
    starmoneys = std::max(0, kStarMoney * (starearned - previousBest));
    reportIncrement(world(), GPGSIds::achievement_scavenger, starmoneys);
    reportIncrement(world(), GPGSIds::achievement_treasure_hunter, starmoneys / 5);
    reportIncrement(world(), GPGSIds::achievement_tomb_raider, starmoneys / 50);
    SceneObject& starsGroup = requireRef(victorycanv, *this, "VictoryManager", "victorycanv").child(5);
    starsGroup.setActive(true);
    recordStars(previousBest, starsGroup);
}

void VictoryManager::recordStars(int previousBest, SceneObject& starsGroup) {
    PrefStore& store = prefs();
    const std::string key = save_keys::amount(levelno);
    // The record must not fall. starsCheck returns early on a best of 3, so previousBest is at
    // most 2 here and writing 2 or 3 cannot lower it; only a single star needs the test, as the
    // best may be 2.
    switch (starearned) {
        case 1:
            if (previousBest <= 1) store.setInt(key, 1);
            break;
        case 2:
            store.setInt(key, 2);
            starsGroup.child(0).setActive(true);
            break;
        case 3:
            store.setInt(key, 3);
            starsGroup.child(1).setActive(true);
            break;
        default:
            break;
    }
}

Routine VictoryManager::FreezeTime() {
    // The level keeps running behind the victory screen, then stops for a real second.
    co_await seconds(kVictoryShown);
    world().setTimeScale(0);
    // This wait must count real time: with the time scale at 0, game time stands still and a wait
    // on it would not end.
    co_await realSeconds(kFrozen);
    Loadscene();
}

void VictoryManager::Loadscene() {
    // Undoes the 0 set by FreezeTime before either scene is loaded.
    world().setTimeScale(1);
    // Index 40 is level 15 (15 + 25); a win there reports its two achievements before the ending
    // loads.
    if (levelno != save_keys::kFinalLevelIndex) {
        world().loadScene(kMenuScene);
        return;
    }
    reportProgress(world(), GPGSIds::achievement_hardcore_gamer, 100.0);
    reportIncrement(world(), GPGSIds::achievement_hunter, 1);
    world().loadScene(kEndingScene);
}

// The star counts and key indices are left out, since start and the win compute them.
void VictoryManager::describe(Fields& f) {
    f.field("startPoint", startPoint);
    f.field("allEnemiesDead", allEnemiesDead);
    f.field("EnemiesLeft", EnemiesLeft);
    f.field("allPanelsActivated", allPanelsActivated);
    f.field("ActivePanels", ActivePanels);
    f.field("victorycanv", victorycanv);
    f.field("blur", blur);
}

}  // namespace dm
