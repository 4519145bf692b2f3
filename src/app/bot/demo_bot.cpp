// The demo bot's tour, one phase after another, each with a time budget: a phase
// that cannot be finished is logged and given up, and the tour goes on.
#include "app/bot/demo_bot.hpp"

#include "app/bot/bot_view.hpp"
#include "platform/core/distribution.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/image.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace dm::bot {

namespace {

// Scene indices of the game's build.
constexpr int kMenuScene = 1;
constexpr int kLevelScene = 2;
constexpr int kEndingScene = 4;
constexpr int kArenaScene = 5;

// Two waves fought: the counter shows the third.
constexpr int kArenaGoalWave = 3;
constexpr int kMaxRetries = 2;
// How long the defeat screen's buttons are gazed at before the bot stops trying.
constexpr double kDefeatGazeSeconds = 8;

// Gazing: a look away between targets, and how long a missing object is waited for.
constexpr double kLookAwaySeconds = 0.3;
constexpr double kMissingSeconds = 5;
// A scene requested by a press is there at the end of that frame; a loading screen may take longer.
constexpr double kSceneWaitSeconds = 10;
// A shop button whose press brings no buy panel (an owned item gets equipped instead).
constexpr double kOfferSeconds = 6;
constexpr double kConfirmSeconds = 8;
constexpr double kShopStepSeconds = 10;

// Seeing and shooting.
constexpr float kSightRange = 35;
constexpr std::size_t kSightChecks = 4;
constexpr std::int64_t kTargetEveryPolls = 6;
constexpr std::int64_t kScreenEveryPolls = 10;
// Fire when the aim passes this close to the target's centre, or this many degrees.
constexpr float kHitRadius = 0.5f;
constexpr float kBackOffDistance = 6;
constexpr double kWeaponSwapSeconds = 0.4;  // the swap animation runs 0.2 s
constexpr double kFightBudgetSeconds = 90;   // per level, then the exit first
constexpr float kRunBelowHealth = 0.5f;
constexpr float kAimDegrees = 2;

// Walking.
constexpr double kReplanSeconds = 2;
constexpr double kUnstickSeconds = 1;
// A goal that moves (an enemy) is planned for afresh once it has gone this far.
constexpr float kGoalMoved = 1.5f;
constexpr float kPickupReach = 8;
constexpr float kPickupClimb = 2.5f;
constexpr float kPickupTaken = 0.7f;
constexpr double kPickupSeconds = 5;
constexpr double kPickupScanSeconds = 0.5;
constexpr float kFacingLead = 10;

// The arena: close in on enemies beyond this distance, sidestep within it.
constexpr float kEngageDistance = 12;

constexpr std::array<std::string_view, 2> kTargetTags = {"enemy", "panel"};
constexpr std::array<std::string_view, 4> kPickupTags = {"healthUp", "currency", "sniperAmmo", "grenadeAmmo"};
constexpr std::array<std::string_view, 3> kShopAnswers = {
    "Item Purchased Succesfully", "Not Enough Intergalactic Currency", "Level Cap Reached"};
constexpr std::array<std::string_view, 2> kWeaponTroubles = {"Ammo expended!", "Rifle Heat Capacity Reached!"};

bool numbered(const std::string& name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

double uniform(std::mt19937_64& rng, double lo, double hi) {
    return uniformReal(rng, lo, hi);
}

}  // namespace

DemoBot::DemoBot(World& world, std::uint64_t seed, bool sceneOnly)
    : world_(world), sceneOnly_(sceneOnly), rng_(seed ^ 0x9E3779B97F4A7C15ull) {}

double DemoBot::tourSeconds() {
    double total = 0;
    for (Phase p : {Phase::ToMenu, Phase::PressLevel, Phase::Level, Phase::BackToMenu, Phase::Shop,
                    Phase::PressArena, Phase::Arena})
        total += budget(p);
    return total;
}

const char* DemoBot::phaseName(Phase phase) {
    switch (phase) {
        case Phase::ToMenu: return "reach the menu";
        case Phase::PressLevel: return "start level 1";
        case Phase::Level: return "win the level";
        case Phase::BackToMenu: return "return to the menu";
        case Phase::Shop: return "buy in the shop";
        case Phase::PressArena: return "enter the arena";
        case Phase::Arena: return "fight two arena waves";
        case Phase::Done: return "done";
    }
    return "?";
}

double DemoBot::budget(Phase phase) {
    switch (phase) {
        case Phase::ToMenu: return 40;
        case Phase::PressLevel: return 15;
        case Phase::Level: return 240;
        case Phase::BackToMenu: return 120;  // the ending scrolls its text first
        case Phase::Shop: return 60;
        case Phase::PressArena: return 15;
        case Phase::Arena: return 300;
        case Phase::Done: return 0;
    }
    return 0;
}

// --- the tour ------------------------------------------------------------------

void DemoBot::poll(Input& input, double realTime) {
    lastPoll_ = now_;
    now_ = realTime;
    ++polls_;
    intent_ = {};
    if (!started_) {
        started_ = true;
        int scene = world_.activeScene();
        begin(scene == kLevelScene ? Phase::Level : scene == kArenaScene ? Phase::Arena : Phase::ToMenu);
    }
    if (phase_ != Phase::Done) {
        Outcome outcome = step();
        bool unbounded = fightOn_ && phase_ == Phase::Arena;
        if (outcome == Outcome::Running && !unbounded && now_ - phaseSince_ > budget(phase_))
            outcome = fail("out of time after " + std::to_string(static_cast<int>(budget(phase_))) + " s");
        if (outcome != Outcome::Running) end(outcome);
    }
    apply(input);
}

void DemoBot::begin(Phase phase) {
    phase_ = phase;
    phaseSince_ = now_;
    why_.clear();
    gazeName_.clear();
    missingSince_.reset();
    entered_ = false;
    if (phase == Phase::Shop) nextShopStep(ShopStep::Open);
    if (phase != Phase::Done) world_.log(std::string("demo bot: ") + phaseName(phase));
}

void DemoBot::end(Outcome outcome) {
    if (outcome == Outcome::Failed) {
        world_.log(std::string("demo bot: gave up '") + phaseName(phase_) + "': " + why_);
        record_.failures.push_back(std::string(phaseName(phase_)) + " (" + why_ + ")");
    }
    bool last = phase_ == Phase::Arena || (sceneOnly_ && phase_ == Phase::Level);
    begin(last ? Phase::Done : static_cast<Phase>(static_cast<int>(phase_) + 1));
    if (phase_ == Phase::Done) world_.log("demo bot: tour finished");
}

DemoBot::Outcome DemoBot::fail(std::string why) {
    why_ = std::move(why);
    return Outcome::Failed;
}

DemoBot::Outcome DemoBot::step() {
    switch (phase_) {
        case Phase::ToMenu: return toMenu();
        case Phase::PressLevel: return pressLevel();
        case Phase::Level: return level();
        case Phase::BackToMenu: return backToMenu();
        case Phase::Shop: return shop();
        case Phase::PressArena: return pressArena();
        case Phase::Arena: return arena();
        case Phase::Done: return Outcome::Done;
    }
    return Outcome::Done;
}

// --- menus -----------------------------------------------------------------------

DemoBot::Outcome DemoBot::toMenu() {
    if (world_.activeScene() == kLevelScene) return Outcome::Done;  // already on the way
    return world_.activeScene() == kMenuScene && findNamed(world_, "Level1") ? Outcome::Done : Outcome::Running;
}

DemoBot::Outcome DemoBot::pressLevel() {
    if (world_.activeScene() == kLevelScene) return Outcome::Done;
    if (world_.activeScene() != kMenuScene) return fail("not in the menu");
    SceneObject* button = findNamed(world_, "Level1");
    if (button && !pressable(*button)) return fail("the level 1 button is locked");
    if (!gaze("Level1") && missingFor() > kMissingSeconds) return fail("no 'Level1' button in the menu");
    return Outcome::Running;
}

DemoBot::Outcome DemoBot::backToMenu() {
    // Only a won level leads back by itself (after level 15, through the ending).
    int scene = world_.activeScene();
    if (scene == kLevelScene || scene == kArenaScene) return fail("no way back to the menu");
    if (scene != kMenuScene) return Outcome::Running;
    bool ready = findNamed(world_, "Shop") || findNamed(world_, "Arena") || findNamed(world_, "Level1");
    return ready ? Outcome::Done : Outcome::Running;
}

DemoBot::Outcome DemoBot::pressArena() {
    if (world_.activeScene() == kArenaScene) return Outcome::Done;
    if (world_.activeScene() != kMenuScene) return fail("not in the menu");
    if (!gaze("Arena") && missingFor() > kMissingSeconds) return fail("no 'Arena' button in the menu");
    return Outcome::Running;
}

bool DemoBot::gaze(std::string_view name) {
    if (gazeName_ != name) {
        gazeName_ = name;
        gazeSince_ = now_;
        missingSince_.reset();
    }
    SceneObject* target = findNamed(world_, name);
    if (!target) {
        if (!missingSince_) missingSince_ = now_;
        return false;
    }
    missingSince_.reset();
    if (now_ - gazeSince_ >= kLookAwaySeconds) intent_.gazeAt = target->transform().position();
    return true;
}

// A play phase whose scene is not there yet: it may still be loading.
DemoBot::Outcome DemoBot::awaitScene(const char* why) {
    return now_ - phaseSince_ > kSceneWaitSeconds ? fail(why) : Outcome::Running;
}

double DemoBot::missingFor() const { return missingSince_ ? now_ - *missingSince_ : 0; }

// --- the shop ----------------------------------------------------------------------

void DemoBot::nextShopStep(ShopStep step) {
    shopStep_ = step;
    shopStepSince_ = now_;
    gazeName_.clear();
    missingSince_.reset();
}

DemoBot::Outcome DemoBot::shop() {
    if (world_.activeScene() != kMenuScene) return fail("not in the menu");
    double inStep = now_ - shopStepSince_;
    switch (shopStep_) {
        case ShopStep::Open: return shopOpen();
        case ShopStep::Offer: return shopOffer();
        case ShopStep::Confirm: return shopConfirm();
        case ShopStep::Close:
            // An open buy panel would cover the way back.
            if (!findNamed(world_, "CloseBuy") || inStep > kShopStepSeconds) nextShopStep(ShopStep::Back);
            else gaze("CloseBuy");
            return Outcome::Running;
        case ShopStep::Back:
            if (findNamed(world_, "Arena") || inStep > kShopStepSeconds) return Outcome::Done;
            gaze("ShopBack");
            return Outcome::Running;
    }
    return Outcome::Running;
}

DemoBot::Outcome DemoBot::shopOpen() {
    offers_ = shopOffers();
    if (!offers_.empty()) {
        offer_ = 0;
        nextShopStep(ShopStep::Offer);
        return Outcome::Running;
    }
    if (!gaze("Shop") && missingFor() > kMissingSeconds) return fail("no 'Shop' button in the menu");
    if (now_ - shopStepSince_ > kShopStepSeconds) return fail("the shop did not open");
    return Outcome::Running;
}

// The item buttons still to be had (an equipped item's button is greyed out), in an
// order drawn from the seed, then the upgrades.
std::vector<std::string> DemoBot::shopOffers() const {
    std::vector<std::string> items, upgrades;
    world_.visitActive([&](SceneObject& o) {
        if (numbered(o.name(), "ShopItem") && pressable(o)) items.push_back(o.name());
        if (numbered(o.name(), "Upgrade") && pressable(o)) upgrades.push_back(o.name());
        return true;
    });
    std::mt19937_64 order = rng_;
    dm::shuffle(items.begin(), items.end(), order);
    dm::shuffle(upgrades.begin(), upgrades.end(), order);
    items.insert(items.end(), upgrades.begin(), upgrades.end());
    return items;
}

DemoBot::Outcome DemoBot::shopOffer() {
    if (findNamed(world_, "Buy")) {
        balanceBefore_ = world_.prefs().getInt("ic");
        nextShopStep(ShopStep::Confirm);
        return Outcome::Running;
    }
    if (offer_ >= offers_.size()) return fail("no shop button brought up the buy panel");
    if (!gaze(offers_[offer_]) || now_ - shopStepSince_ > kOfferSeconds) {
        ++offer_;
        shopStepSince_ = now_;
    }
    return Outcome::Running;
}

DemoBot::Outcome DemoBot::shopConfirm() {
    const std::string& offered = offers_[std::min(offer_, offers_.size() - 1)];
    for (std::string_view answer : kShopAnswers) {
        if (!screenShows(world_, answer)) continue;
        record_.shop = offered + ": \"" + std::string(answer) + "\", balance " +
                       std::to_string(balanceBefore_) + " -> " + std::to_string(world_.prefs().getInt("ic"));
        world_.log("demo bot: shop answered \"" + std::string(answer) + "\" for " + offered);
        nextShopStep(ShopStep::Close);
        return Outcome::Running;
    }
    if (now_ - shopStepSince_ > kConfirmSeconds) {
        record_.shop = offered + ": no answer to 'Buy'";
        nextShopStep(ShopStep::Close);
    } else {
        gaze("Buy");
    }
    return Outcome::Running;
}

// --- play ---------------------------------------------------------------------------

void DemoBot::notice(SceneObject& player) {
    if (player_.get() == &player) return;
    player_.reset(&player);
    target_.reset();
    detour_.reset();
    visited_.clear();
    route_.clear();
    stuck_.reset(player.transform().position(), now_);
    unstickUntil_ = 0;
    aim_.reset();
    defeated_ = false;
    nextSwitch_ = now_ + uniform(rng_, 6, 12);
    fightSeconds_ = 0;
    won_ = false;
}

// The health bar on screen below half: a person stops trading shots and runs.
bool DemoBot::badlyHurt() {
    SceneObject* bar = hpBar_.get();
    if (!bar || !bar->activeInHierarchy()) hpBar_.reset(bar = findNamed(world_, "HpBar"));
    Image* image = bar ? bar->getComponent<Image>() : nullptr;
    return image && image->fillAmount() < kRunBelowHealth;
}

bool DemoBot::defeated() {
    if (polls_ % kScreenEveryPolls == 0)
        defeated_ = findNamed(world_, "Retry") != nullptr || findNamed(world_, "ToMenu") != nullptr;
    return defeated_;
}

// Retry a lost level a couple of times, then go back to the menu.
DemoBot::Outcome DemoBot::afterDefeat() {
    if (!sawDefeat_) {
        sawDefeat_ = true;
        defeatSince_ = now_;
        world_.log("demo bot: the player fell");
    }
    double since = now_ - defeatSince_;
    if (retries_ < kMaxRetries && since < kDefeatGazeSeconds && gaze("Retry")) return Outcome::Running;
    if (since > 2 * kDefeatGazeSeconds || (!gaze("ToMenu") && missingFor() > kMissingSeconds))
        return fail("the player fell and the defeat screen did not answer the gaze");
    return Outcome::Running;
}

DemoBot::Outcome DemoBot::level() {
    int scene = world_.activeScene();
    if (scene != kLevelScene && !entered_) return awaitScene("the level never opened");
    entered_ = true;
    if (scene != kLevelScene) {
        if (sawDefeat_ && scene == kMenuScene) return fail("the player fell and went back to the menu");
        if (scene != kMenuScene && scene != kEndingScene) return Outcome::Running;
        world_.log("demo bot: level won");
        return Outcome::Done;
    }
    SceneObject* player = playerObject(world_);
    if (!player) return Outcome::Running;
    if (player_.get() != player && sawDefeat_) {
        // The retry button brought a fresh level.
        ++retries_;
        sawDefeat_ = false;
    }
    notice(*player);
    if (defeated()) return afterDefeat();
    // Won: a person lets go of the stick and watches the victory screen.
    if (polls_ % kScreenEveryPolls == 0) won_ = findNamed(world_, "Victory") != nullptr;  // shown ones only
    if (won_) return Outcome::Running;
    SceneObject* exit = exit_.get();
    if (!exit || !exit->activeInHierarchy()) exit_.reset(exit = findNamed(world_, "Exit"));
    if (!exit) {
        if (!missingSince_) missingSince_ = now_;
        return now_ - *missingSince_ > kMissingSeconds ? fail("no 'Exit' in the level") : Outcome::Running;
    }
    missingSince_.reset();
    fight(*player);
    // Stars for a cleared level: stand and fight what is in sight before walking
    // on, for a while; after that the exit comes first.
    SceneObject* target = target_.get();
    if (target && target->compareTag("enemy") && fightSeconds_ < kFightBudgetSeconds && !badlyHurt()) {
        fightSeconds_ += now_ - lastPoll_;
        skirmish(*player);
    } else {
        walk(*player, exit->transform().position());
    }
    return Outcome::Running;
}

DemoBot::Outcome DemoBot::arena() {
    if (world_.activeScene() != kArenaScene)
        return entered_ ? fail("left the arena") : awaitScene("the arena never opened");
    entered_ = true;
    if (SceneObject* counter = findNamed(world_, "WaveCounter"))
        if (auto wave = shownNumber(*counter)) record_.arenaWave = std::max(record_.arenaWave, *wave);
    if (!fightOn_ && record_.arenaWave >= kArenaGoalWave) return Outcome::Done;
    SceneObject* player = playerObject(world_);
    if (!player) return Outcome::Running;
    notice(*player);
    if (defeated() && fightOn_) {
        record_.arenaFell = true;
        return Outcome::Done;
    }
    if (defeated()) return fail("the player fell in wave " + std::to_string(record_.arenaWave));
    fight(*player);
    skirmish(*player);
    return Outcome::Running;
}

void DemoBot::fight(SceneObject& player) {
    if (polls_ % kTargetEveryPolls == 0) chooseTarget(player);
    switchWeapons();
    SceneObject* target = target_.get();
    SceneObject* camera = head();
    if (!target || !target->activeInHierarchy() || !camera) return;
    Vec3 point = aimPoint(*target);
    Vec3 eye = camera->transform().position();
    intent_.aimAt = point;
    intent_.aimOrigin = eye;
    // A shot leaves the head camera's first child along the upper body's facing: fire
    // when that line passes close to the target, however far the camera sits behind.
    Transform& body = upperBody(player);
    Vec3 from = camera->childCount() > 0 ? camera->child(0).transform().position() : eye;
    Vec3 along = body.forward();
    float ahead = glm::dot(point - from, along);
    float miss = ahead > 0 ? glm::length(point - (from + along * ahead)) : kHitRadius * 2;
    float off = HeadAim::error(point, eye, body);
    intent_.fire = miss < kHitRadius || (off < kAimDegrees && ahead > 0);
}

// The nearest enemy in sight of the head camera, within range; failing that, a
// panel still standing (shooting it down earns a star).
void DemoBot::chooseTarget(SceneObject& player) {
    target_.reset();
    for (std::string_view tag : kTargetTags) {
        if (SceneObject* seen = nearestInSight(player, tag)) {
            target_.reset(seen);
            return;
        }
    }
}

SceneObject* DemoBot::nearestInSight(SceneObject& player, std::string_view tag) const {
    SceneObject* camera = head();
    if (!camera) return nullptr;
    Vec3 from = player.transform().position();
    std::vector<SceneObject*> found = world_.findAllWithTag(tag);
    std::erase_if(found, [&](SceneObject* e) { return distance(e->transform().position(), from) > kSightRange; });
    std::sort(found.begin(), found.end(), [&](SceneObject* a, SceneObject* b) {
        return distance(a->transform().position(), from) < distance(b->transform().position(), from);
    });
    Vec3 eye = camera->transform().position();
    for (std::size_t i = 0; i < found.size() && i < kSightChecks; ++i)
        if (canSee(world_, eye, *found[i], aimPoint(*found[i]), &player)) return found[i];
    return nullptr;
}

// Panels stand up to the pistol and the rifle: for one, a person takes the sniper
// rifle or the launcher (the ammunition panel on screen shows which is in hand),
// and a hitscan weapon again for enemies.
void DemoBot::switchWeapons() {
    bool trouble = false;
    if (polls_ % kScreenEveryPolls == 0 && now_ - lastSwitch_ > 1.5)
        for (std::string_view message : kWeaponTroubles) trouble = trouble || screenShows(world_, message);
    SceneObject* target = target_.get();
    if (target && !trouble) {
        SceneObject* ammoPanel = findNamed(world_, "Special");
        bool special = ammoPanel && ammoPanel->activeInHierarchy();
        bool wantSpecial = target->compareTag("panel");
        if (special != wantSpecial && now_ - lastSwitch_ > kWeaponSwapSeconds) intent_.switchWeapon = true;
        return;
    }
    if (!trouble && now_ < nextSwitch_) return;
    intent_.switchWeapon = true;
    nextSwitch_ = now_ + uniform(rng_, 6, 12);
}

void DemoBot::walk(SceneObject& player, Vec3 goal) {
    Vec3 position = player.transform().position();
    Vec3 destination = pickupDetour(position).value_or(goal);
    if (route_.empty() || distance(route_.goal(), destination) > kGoalMoved || now_ >= replanAt_) {
        route_.plan(world_, position, destination);
        replanAt_ = now_ + kReplanSeconds;
    }
    if (now_ < unstickUntil_) {
        intent_.move = unstickMove_;
        intent_.jump = true;
    } else if (stuck_.stuck(position, now_)) {
        // Sidestep and hop, then plan again; a pick-up that keeps the bot stuck is left.
        Vec3 ahead = normalized(flat(destination - position));
        float side = uniformInt(rng_, 0, 1) ? 1.0f : -1.0f;
        unstickMove_ = Vec3{ahead.z, 0, -ahead.x} * side;
        unstickUntil_ = now_ + kUnstickSeconds;
        route_.clear();
        if (SceneObject* p = detour_.get()) visited_.push_back(p->handle());
        detour_.reset();
        intent_.move = unstickMove_;
    } else {
        Vec3 toward = flat(route_.steer(position) - position);
        if (magnitude(toward) > 0.05f) intent_.move = normalized(toward);
    }
    if (magnitude(intent_.move) > 0) facing_ = intent_.move;
    if (!intent_.aimAt) {
        Transform& body = upperBody(player);
        intent_.aimAt = body.position() + facing_ * kFacingLead;
        intent_.aimOrigin = body.position();
    }
}

// A pick-up close to where the bot walks: it steps over to take it, once.
std::optional<Vec3> DemoBot::pickupDetour(Vec3 position) {
    if (SceneObject* p = detour_.get(); p && p->activeInHierarchy() && !p->removalPending()) {
        Vec3 at = p->transform().position();
        if (now_ < detourUntil_ && magnitude(flat(at - position)) > kPickupTaken) return at;
        visited_.push_back(p->handle());
    }
    detour_.reset();
    if (now_ < nextPickupScan_) return std::nullopt;
    nextPickupScan_ = now_ + kPickupScanSeconds;
    SceneObject* best = nullptr;
    float bestDistance = kPickupReach;
    for (std::string_view tag : kPickupTags) {
        for (SceneObject* p : world_.findAllWithTag(tag)) {
            Vec3 offset = p->transform().position() - position;
            float d = magnitude(flat(offset));
            if (d >= bestDistance || std::abs(offset.y) > kPickupClimb || p->removalPending()) continue;
            if (std::find(visited_.begin(), visited_.end(), p->handle()) != visited_.end()) continue;
            best = p;
            bestDistance = d;
        }
    }
    if (!best) return std::nullopt;
    detour_.reset(best);
    detourUntil_ = now_ + kPickupSeconds;
    return best->transform().position();
}

// Arena movement: close in on the nearest enemy, sidestep while fighting at close range.
void DemoBot::skirmish(SceneObject& player) {
    Vec3 position = player.transform().position();
    SceneObject* nearest = nullptr;
    for (SceneObject* e : world_.findAllWithTag("enemy"))
        if (!nearest || distance(e->transform().position(), position) <
                            distance(nearest->transform().position(), position))
            nearest = e;
    SceneObject* target = target_.get();
    if (nearest && (!target || distance(nearest->transform().position(), position) > kEngageDistance)) {
        walk(player, nearest->transform().position());
        return;
    }
    if (!target) return;
    if (now_ >= strafeUntil_) {
        strafeSide_ = -strafeSide_;
        strafeUntil_ = now_ + uniform(rng_, 1.0, 2.5);
    }
    Vec3 toward = normalized(flat(target->transform().position() - position));
    intent_.move = Vec3{toward.z, 0, -toward.x} * strafeSide_;
    // Too close to aim well: back off while circling.
    if (distance(target->transform().position(), position) < kBackOffDistance)
        intent_.move = normalized(intent_.move * 0.5f - toward);
    stuck_.reset(position, now_);
}

// The head camera, looked up again only when the scene changed.
SceneObject* DemoBot::head() const {
    SceneObject* h = head_.get();
    if (!h || !h->activeInHierarchy()) head_.reset(h = headCamera(world_));
    return h;
}

// --- hands and head ------------------------------------------------------------------

void DemoBot::apply(Input& input) {
    auto hold = [&](std::string_view name, bool down) {
        if (down && !input.getButton(name)) input.pressButton(name);
        if (!down && input.getButton(name)) input.releaseButton(name);
    };
    hold("Fire1", intent_.fire);
    hold("Jump", intent_.jump);
    // "Fire2" is a tap: down for one frame, up the next.
    if (fire2Down_) {
        input.releaseButton("Fire2");
        fire2Down_ = false;
    } else if (intent_.switchWeapon) {
        input.pressButton("Fire2");
        fire2Down_ = true;
        lastSwitch_ = now_;
    }
    // The axes move the character along its own facing.
    float horizontal = 0, vertical = 0;
    SceneObject* player = player_.get();
    if (player && magnitude(intent_.move) > 0) {
        Vec3 forward = normalized(flat(player->transform().forward()));
        Vec3 right{forward.z, 0, -forward.x};
        vertical = clamp(glm::dot(intent_.move, forward), -1, 1);
        horizontal = clamp(glm::dot(intent_.move, right), -1, 1);
    }
    input.setAxis("Horizontal", horizontal);
    input.setAxis("Vertical", vertical);
    turnHead(input);
}

void DemoBot::turnHead(Input& input) {
    SceneObject* eyes = head();
    if (!eyes) return;
    Transform& camera = eyes->transform();
    Quat rotation;
    SceneObject* player = player_.get();
    if (intent_.gazeAt && magnitude(*intent_.gazeAt - camera.position()) > 1e-4f) {
        rotation = lookRotation(*intent_.gazeAt - camera.position());
    } else if (intent_.aimAt && player) {
        rotation = aim_.toward(camera.position(), *intent_.aimAt, intent_.aimOrigin, upperBody(*player));
    } else if (world_.activeScene() == kMenuScene) {
        rotation = euler(-75, 0, 0);  // up at the sky, away from every button
    } else {
        return;
    }
    Transform* parent = camera.parent();
    input.setHeadPose(parent ? glm::inverse(parent->rotation()) * rotation : rotation);
}

}  // namespace dm::bot
