// The demo bot: plays the game as a person would, through the named buttons, axes
// and the head pose, seeing only what the scene shows. From the menu it gazes the
// level 1 button, walks the level to its exit while shooting what it sees, returns
// to the menu, buys in the shop by gaze and plays two waves of the arena.
#pragma once

#include "app/bot/bot_route.hpp"
#include "app/bot/bot_summary.hpp"
#include "app/bot/head_aim.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace dm::bot {

class DemoBot : public InputBackend {
public:
    // The seed makes the bot's own choices (weapon switch times, shop pick, dodges) repeatable.
    // With `sceneOnly` it plays just the level or arena it starts in, then stops:
    // a content check for one level at a time.
    DemoBot(World& world, std::uint64_t seed, bool sceneOnly = false);

    void poll(Input& input, double realTime) override;

    // Every phase done or given up.
    bool finished() const { return phase_ == Phase::Done; }
    const BotRecord& record() const { return record_; }

    // The longest the whole tour can take, in seconds of real (unscaled) time.
    static double tourSeconds();

    // In the arena, fight on past the goal wave until the player falls (the run's
    // own length is then the only other end).
    void fightOn() { fightOn_ = true; }
    // Still in that fight, the player standing.
    bool fightingOn() const { return fightOn_ && phase_ == Phase::Arena; }

private:
    bool fightOn_ = false;
    enum class Phase { ToMenu, PressLevel, Level, BackToMenu, Shop, PressArena, Arena, Done };
    enum class Outcome { Running, Done, Failed };
    enum class ShopStep { Open, Offer, Confirm, Close, Back };

    // What the bot does with its head and hands this frame.
    struct Intent {
        std::optional<Vec3> gazeAt;  // a point to rest the gaze on (menus)
        std::optional<Vec3> aimAt;   // a point the character should point at ...
        Vec3 aimOrigin{0, 0, 0};     // ... seen from here
        Vec3 move{0, 0, 0};          // horizontal world direction, length up to 1
        bool fire = false;
        bool jump = false;
        bool switchWeapon = false;
    };

    static const char* phaseName(Phase phase);
    static double budget(Phase phase);
    void begin(Phase phase);
    void end(Outcome outcome);
    Outcome step();
    Outcome fail(std::string why);

    Outcome toMenu();
    Outcome pressLevel();
    Outcome level();
    Outcome backToMenu();
    Outcome shop();
    Outcome shopOpen();
    Outcome shopOffer();
    Outcome shopConfirm();
    Outcome pressArena();
    Outcome arena();

    // Rests the gaze on the named object after a short look away whenever the target
    // changes, so the gaze controller lets go of the previous one. False while the
    // object is not in the scene.
    bool gaze(std::string_view name);
    double missingFor() const;
    Outcome awaitScene(const char* why);
    void nextShopStep(ShopStep step);
    std::vector<std::string> shopOffers() const;

    // Play: a new scene instance (first entry, or a retry) starts everything afresh.
    void notice(SceneObject& player);
    bool defeated();
    bool badlyHurt();
    Outcome afterDefeat();
    void fight(SceneObject& player);
    void chooseTarget(SceneObject& player);
    SceneObject* nearestInSight(SceneObject& player, std::string_view tag) const;
    void walk(SceneObject& player, Vec3 goal);
    std::optional<Vec3> pickupDetour(Vec3 position);
    void skirmish(SceneObject& player);
    void switchWeapons();

    SceneObject* head() const;
    void apply(Input& input);
    void turnHead(Input& input);

    World& world_;
    bool sceneOnly_ = false;
    std::mt19937_64 rng_;
    BotRecord record_;
    Intent intent_;
    double now_ = 0;
    double lastPoll_ = 0;
    double fightSeconds_ = 0;  // spent standing to fight in this level
    bool won_ = false;         // the victory screen is up
    Ref<SceneObject> hpBar_;
    std::int64_t polls_ = 0;
    bool started_ = false;

    Phase phase_ = Phase::ToMenu;
    double phaseSince_ = 0;
    std::string why_;
    bool entered_ = false;  // the play phase's scene has been seen

    std::string gazeName_;
    double gazeSince_ = 0;
    std::optional<double> missingSince_;

    ShopStep shopStep_ = ShopStep::Open;
    double shopStepSince_ = 0;
    std::vector<std::string> offers_;
    std::size_t offer_ = 0;
    int balanceBefore_ = 0;

    mutable Ref<SceneObject> head_;
    Ref<SceneObject> exit_;
    Ref<SceneObject> player_;
    Ref<SceneObject> target_;
    Ref<SceneObject> detour_;
    double detourUntil_ = 0;
    double nextPickupScan_ = 0;
    std::vector<Handle> visited_;
    Route route_;
    double replanAt_ = 0;
    StuckWatch stuck_;
    double unstickUntil_ = 0;
    Vec3 unstickMove_{0, 0, 0};
    HeadAim aim_;
    Vec3 facing_{0, 0, 1};
    bool defeated_ = false;
    bool sawDefeat_ = false;
    double defeatSince_ = 0;
    int retries_ = 0;
    double strafeUntil_ = 0;
    float strafeSide_ = 1;
    double nextSwitch_ = 0;
    double lastSwitch_ = -100;
    bool fire2Down_ = false;
};

}  // namespace dm::bot
