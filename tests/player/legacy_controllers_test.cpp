// The legacy and auxiliary player scripts: the keyboard controller's walk, its jump
// that never needs the ground, its health pick-up, mine and hits; the stat copy; the
// saved-equipment display; the flamethrower's rhythm.
#include "player/oldplayercontroller.hpp"
#include "player/player_controller_x.hpp"
#include "player/player_insta.hpp"
#include "player/right_arm_flamethrower.hpp"

#include "platform/store/pref_store.hpp"
#include "player/base_stats.hpp"
#include "player/player_rig.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dm {
namespace {

// Runs each script in a test world and reads the fields, flags and objects it leaves behind. For
// the keyboard controller, OldRig supplies the player, KeyPad feeds queued keys in at the next
// frame, and tagged volumes or a box underneath supply the contacts. The other scripts get small
// worlds of their own with saved values, a stat set or a flame object. Time is counted in frames
// of this length, so 50 frames make one second.
constexpr double kStep = 0.02;

// Presses and releases keys at the start of the next frame.
struct KeyPad : InputBackend {
    void poll(Input& input, double) override {
        // Releases go first, so a key queued in both lists ends up held.
        for (Key k : releases) input.releaseKey(k);
        for (Key k : presses) input.pressKey(k);
        // Each queued change is applied once. A pressed key stays held over later frames until it
        // is queued for release.
        presses.clear();
        releases.clear();
    }
    std::vector<Key> presses, releases;
};

// A player with a unit box around the origin, the controller and the parts it refers to. Without a
// body, walking is tested on the transform alone.
struct OldRig {
    explicit OldRig(bool withBody = true) {
        w.world.setInputBackend(&pad);
        player = &w.make("Old");
        player->setTag("Player");
        auto& box = player->addComponent<BoxCollider>();
        box.setSize({1, 1, 1});
        old = &player->addComponent<Oldplayercontroller>();
        if (withBody) {
            body = &player->addComponent<Rigidbody>();
            // With no gravity and no turning, only the force under test changes the velocity. The
            // landing test switches gravity on again.
            body->setUseGravity(false);
            body->setFreezeRotation(true);
            old->rb = body;
        }
        old->anim = &player->addComponent<Animator>();
        old->health = &w.make("Bar").addComponent<Image>();
    }
    // A trigger volume tagged as asked, around the player.
    SceneObject& volume(const std::string& tag) {
        SceneObject& v = w.make(tag);
        v.setTag(tag);
        auto& box = v.addComponent<BoxCollider>();
        // Twice the size of the player's box and centred on the same point, so the two overlap
        // from the first physics step.
        box.setSize({2, 2, 2});
        box.isTrigger = true;
        return v;
    }
    void frames(int n = 1) { w.step(n, kStep); }
    test::TestWorld w{test::gameSettings()};
    KeyPad pad;
    SceneObject* player;
    Rigidbody* body = nullptr;
    Oldplayercontroller* old;
};

TEST(Oldplayercontroller, WalksThreeUnitsASecondPerHeldKeyInItsOwnAxes) {
    OldRig r(false);
    r.player->transform().setRotation(euler(0, 90, 0));  // facing +x, its right is -z
    r.pad.presses = {Key::W, Key::D};
    r.frames(50);
    Vec3 p = r.player->transform().position();
    // One second at 3 units a second along each held axis. The two movements add up without being
    // scaled down, so the diagonal is faster than a single key.
    EXPECT_NEAR(p.x, 3, 0.01f);
    EXPECT_NEAR(p.z, -3, 0.01f);
    EXPECT_TRUE(r.old->anim->getBool("Walk"));
    // W is still held here, so the player goes on walking while the animation flag is already off.
    r.pad.releases = {Key::D};
    r.frames(1);
    EXPECT_FALSE(r.old->anim->getBool("Walk")) << "any release stops the walk animation";
}

TEST(Oldplayercontroller, EverySpacePressPushesUpInTheAirToo) {
    OldRig r;
    r.old->jumpforce = 100;
    for (int i = 0; i < 2; ++i) {
        // The key is released on a frame of its own, so the second round counts as a new press and
        // not as a held key.
        r.pad.presses = {Key::Space};
        r.frames(1);
        r.pad.releases = {Key::Space};
        r.frames(1);
    }
    // Nothing lies under the player in this world, yet both presses push, and the speed reaches 2
    // * 100 * 0.02 = 4.
    EXPECT_EQ(r.old->isgrounded, 1);
    // Two one-step pushes of 100 on a mass of 1.
    EXPECT_NEAR(r.body->velocity().y, 2 * 100 * kStep, 1e-3f);
}

TEST(Oldplayercontroller, AHealthPickUpFillsToAHundredAtMostAndGoes) {
    OldRig r;
    r.old->Health = 90;
    SceneObject& pick = r.volume("Healthpick");
    // The reference turns false once the object is destroyed, which makes the removal visible to
    // the test.
    Ref<SceneObject> gone = pick;
    r.frames(5);
    // A pick-up is worth 25, so 90 would become 115 without the limit.
    EXPECT_EQ(r.old->Health, 100);
    EXPECT_FALSE(gone);
    EXPECT_FLOAT_EQ(r.old->health->fillAmount(), 1);
}

// A pick-up on its way out heals no more, however many physics steps the frame holds.
TEST(Oldplayercontroller, OneHealthPickUpHealsOnceAtEveryFrameRhythm) {
    // A longer frame can hold several physics steps while the object waits to be removed. Healing
    // twice would give 100 instead of 75.
    for (double dt : {1.0 / 60, 1.0 / 30, 1.0 / 12}) {
        OldRig r;
        r.old->Health = 50;
        Ref<SceneObject> gone = r.volume("Healthpick");
        r.w.step(10, dt);
        EXPECT_EQ(r.old->Health, 75) << "frame time " << dt;
        EXPECT_FALSE(gone);
    }
}

TEST(Oldplayercontroller, AMineHurtsShowsItsBlastAndGoesASecondLater) {
    OldRig r;
    SceneObject& mine = r.volume("mine");
    SceneObject& blast = r.w.make("Blast", &mine);
    blast.setActive(false);
    Ref<SceneObject> kept = mine;
    r.frames(2);
    EXPECT_EQ(r.old->Health, 75);
    EXPECT_TRUE(blast.activeSelf());
    // Brings the time since the start to 0.84 s, just short of the mine's one second; the 15
    // frames after it reach 1.14 s.
    r.frames(40);
    EXPECT_TRUE(kept) << "still there at 0.8 s";
    r.frames(15);
    EXPECT_FALSE(kept);
    // The player stands in the mine the whole time, but it costs health only once.
    EXPECT_EQ(r.old->Health, 75);
    EXPECT_FLOAT_EQ(r.old->health->fillAmount(), 0.75f);
}

TEST(Oldplayercontroller, HitsCostHealthByTagWithNoFloorAndLandingsLog) {
    struct Case {
        const char* tag;
        int health;
        bool logged;
    };
    // Starting from 10, the hits take 25, 40 and 4, and the platform takes nothing. The first two
    // end below zero because health has no floor.
    for (Case c : {Case{"projectile", -15, false}, Case{"missile", -30, false}, Case{"bullet", 6, false},
                   Case{"platform", 10, true}}) {
        SCOPED_TRACE(c.tag);
        OldRig r;
        r.old->Health = 10;
        r.body->setUseGravity(true);
        SceneObject& below = r.w.make("Below");
        below.setTag(c.tag);
        // The top of this box is at -0.5, exactly where the player's box ends, so gravity presses
        // the two together at once.
        below.transform().setPosition({0, -1, 0});
        below.addComponent<BoxCollider>().setSize({4, 1, 4});
        r.frames(30);
        EXPECT_EQ(r.old->Health, c.health);
        bool logged = std::find(r.w.logLines.begin(), r.w.logLines.end(), "grounded") != r.w.logLines.end();
        EXPECT_EQ(logged, c.logged);
    }
}

TEST(PlayerControllerX, CopiesTheStatSetButNotItsCurrentHealth) {
    test::TestWorld w;
    BaseStats stats;
    // Every value differs from the 0 expected in CurrentHp, so a copied current health of 60 would
    // show.
    stats.maxhp = 120, stats.currenthp = 60, stats.attackspeed = 0.5f, stats.attackrange = 30;
    stats.movespeed = 7, stats.damagedeal = 9;
    auto& x = w.make("X").addComponent<PlayerControllerX>();
    x.stats = &stats;
    w.step(1);
    EXPECT_EQ(x.MaxHP, 120);
    EXPECT_EQ(x.AttackSpeed, 0.5f);
    EXPECT_EQ(x.AttackRange, 30);
    EXPECT_EQ(x.MoveSpeed, 7);
    EXPECT_EQ(x.Damagedeal, 9);
    EXPECT_EQ(x.CurrentHp, 0);
}

TEST(PlayerInsta, ShowsPartsFlaggedOneHidesThoseFlaggedZeroAndLeavesTheRest) {
    test::TestWorld w;
    // The number in the key is the index of the part: 3 is flagged 1, 4 has no entry and 5 holds a
    // value that is neither 0 nor 1.
    w.store.setInt("Level3", 1);
    w.store.setInt("Level5", 2);
    auto& insta = w.make("Figure").addComponent<PlayerInsta>();
    std::vector<SceneObject*> parts;
    for (int i = 0; i < 17; ++i) {
        parts.push_back(&w.make("Part" + std::to_string(i)));
        // Part 3 starts hidden and the others shown, so showing 3 and hiding 4 are both real
        // changes.
        parts.back()->setActive(i != 3);
        insta.parts.push_back(parts.back());
    }
    EXPECT_TRUE(insta.validate().empty());
    w.step(1);
    EXPECT_TRUE(parts[3]->activeSelf());
    EXPECT_FALSE(parts[4]->activeSelf()) << "no saved value reads as 0";
    EXPECT_TRUE(parts[5]->activeSelf()) << "any other value leaves it";
    // The list must hold 17 parts; one fewer makes validate report a problem.
    insta.parts.resize(16);
    EXPECT_FALSE(insta.validate().empty());
}

TEST(RightArmFlamethrower, IsOffForHalfItsActiveTimeThenOnForItAndRepeats) {
    test::TestWorld w{test::gameSettings()};
    SceneObject& flame = w.make("Flame");
    flame.setActive(false);
    SceneObject& arm = w.make("Arm");
    auto& thrower = arm.addComponent<RightArmFlamethrower>();
    thrower.Flamethrower = flame;
    thrower.activeTime = 2;
    struct Check {
        double at;
        bool on;
    };
    // With activeTime 2 the flame is off for 1 s and on for 2 s, so it lights near 1 and 4 and
    // goes out near 3 and 6. The switches land slightly late, which is why 4.0 is still off and
    // 6.0 still on.
    for (Check c : {Check{0.9, false}, Check{1.1, true}, Check{2.9, true}, Check{3.2, false}, Check{4.0, false},
                    Check{4.3, true}, Check{6.0, true}, Check{6.5, false}}) {
        // The check times are absolute but run takes a duration, so the time already passed is
        // subtracted.
        w.run(c.at - w.world.time().clock(), kStep);
        EXPECT_EQ(flame.activeSelf(), c.on) << "at " << c.at;
    }
}

TEST(RightArmFlamethrower, StartsAgainAfterItsArmWasHidden) {
    test::TestWorld w{test::gameSettings()};
    SceneObject& flame = w.make("Flame");
    SceneObject& arm = w.make("Arm");
    auto& thrower = arm.addComponent<RightArmFlamethrower>();
    thrower.Flamethrower = flame;
    thrower.activeTime = 1;
    w.run(0.7, kStep);
    ASSERT_TRUE(flame.activeSelf());
    arm.setActive(false);
    // Put out by hand, because the flame is not a child of the arm. Only a new cycle can light it
    // again, 0.5 s after the arm returns.
    flame.setActive(false);
    w.run(1, kStep);
    arm.setActive(true);
    w.run(0.7, kStep);
    EXPECT_TRUE(flame.activeSelf());
}

}  // namespace
}  // namespace dm
