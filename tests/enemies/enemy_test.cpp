// Enemy: health without clamping, the death steps run once, the removal, the
// uniform loot drop and the arena's counters and leaderboard report.
#include "enemies/enemy.hpp"

#include "enemies/spawner.hpp"
#include "player/player_rig.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

using ::testing::ElementsAre;
using test::MadeTemplate;

// Damages enemies and follows what a death sets off: service calls, sound and effect objects,
// loot, arena counters and the later removal. Arena supplies a world, signed in unless told
// otherwise, and makes an enemy that has already run one frame. The tests call TakeDamage directly
// and read most results at once, stepping only to see the removal. Spawner's wave and enemy count
// are static, so tests that depend on them set them before the kill.
constexpr double kFrame = 0.125;

struct Arena : test::PlayerWorld {
    explicit Arena(bool signedIn = true) {
        if (signedIn) signIn();
    }
    // A started enemy with its sound and effect objects and a drop table.
    Enemy& enemy(std::vector<const MadeTemplate*> loot) {
        SceneObject& o = make("Grunt");
        o.setTag("enemy");
        o.transform().setPosition({3, 0, 4});
        auto& e = o.addComponent<Enemy>();
        for (const MadeTemplate* t : loot) e.dropTable.push_back(TemplateRef{t});
        // Both objects start inactive, so finding them active later shows that the death switched
        // them on.
        for (Ref<SceneObject>* slot : {&e.deathsoundl, &e.deathVFX}) {
            *slot = &make("Fx", &o);
            (*slot)->setActive(false);
        }
        // One frame lets the enemy start, with the drop table and references already in place.
        // Health is read as 100 only after this.
        step(1, kFrame);
        return e;
    }
    // The service log with the sign-in entries taken out, in call order. rfind with position 0
    // matches at the start of the string only, which makes it a prefix test.
    std::vector<std::string> kills() const {
        std::vector<std::string> out;
        for (const auto& call : serviceCalls())
            if (call.rfind("authenticate", 0) != 0) out.push_back(call);
        return out;
    }
    MadeTemplate coin{"Coin"}, heart{"Heart"}, ammo{"Ammo"};
};

TEST(Enemy, StartsFullAndHealthIsNeverClamped) {
    struct Case {
        float hit;
        float left;
        bool dead;
    };
    // Exactly zero counts as dead and 0.1 as alive. Overkill goes below zero, and negative damage
    // heals past the starting 100.
    for (Case c : {Case{100, 0, true}, Case{99.9f, 0.1f, false}, Case{150, -50, true}, Case{-30, 130, false}}) {
        Arena a;
        Enemy& e = a.enemy({&a.coin});
        EXPECT_FLOAT_EQ(e.CurrentHp, 100);
        e.TakeDamage(c.hit);
        SCOPED_TRACE(c.hit);
        EXPECT_NEAR(e.CurrentHp, c.left, 1e-4f);
        EXPECT_EQ(e.alreadyDead, c.dead);
    }
}

TEST(Enemy, DeathReportsSwitchesOnDropsAndRemovesHalfASecondLater) {
    Arena a;
    Enemy& e = a.enemy({&a.coin});
    // A Ref tests false once its object is gone, so it can be asked after the removal, when the
    // reference e can no longer be used.
    Ref<SceneObject> grunt = &e.object();
    e.TakeDamage(100);
    // The match is exact, so it also shows that no score was sent. That holds while the wave is
    // below 2; from wave 2 a fourth call follows.
    EXPECT_THAT(a.kills(), ElementsAre("increment CgkIduskmere_soldier 1", "increment CgkIduskmere_sergeant 1",
                                       "increment CgkIduskmere_captain 1"));
    EXPECT_TRUE(e.deathsoundl->activeSelf());
    EXPECT_TRUE(e.deathVFX->activeSelf());
    SceneObject* coin = a.world.findByPath("Coin");
    ASSERT_NE(coin, nullptr) << "dropped as a root object";
    EXPECT_EQ(coin->transform().position(), Vec3(3, 0, 4));
    // Three frames are 0.375 s and the fourth reaches 0.5 s. Eighths of a second add up without
    // rounding, so the limit falls exactly on a frame.
    a.step(3, kFrame);
    EXPECT_TRUE(grunt);
    a.step(1, kFrame);
    EXPECT_FALSE(grunt);
    EXPECT_NE(a.world.findByPath("Coin"), nullptr) << "the loot stays";
}

TEST(Enemy, TwoLethalHitsInOneFrameDieOnce) {
    Arena a;
    Spawner::Wave = 3;
    Spawner::currentEnemies = 5;
    Enemy& e = a.enemy({&a.coin});
    e.TakeDamage(100, "Rifle");
    e.TakeDamage(100);
    // Both hits are traced, the second taking the health from 0 to -100. Its source reads "player"
    // because the call names none.
    EXPECT_THAT(a.traced("damage"),
                ElementsAre(testing::HasSubstr(R"("path":"Grunt","amount":100.0,"health":0.0,"by":"Rifle")"),
                            testing::HasSubstr(R"("amount":100.0,"health":-100.0,"by":"player")")));
    // One kill, credited to the hit that was lethal and not to the last one.
    EXPECT_THAT(a.traced("kill"), ElementsAre(testing::HasSubstr(R"("path":"Grunt","kind":"Grunt","by":"Rifle")")));
    EXPECT_FLOAT_EQ(e.CurrentHp, -100) << "later hits still count";
    EXPECT_EQ(a.coin.copies(a.world), 1);
    EXPECT_EQ(Spawner::currentEnemies, 4);
    // Three increments and one score for wave 3. A death run twice would give eight calls and a
    // count of 3 instead of 4.
    EXPECT_EQ(a.kills().size(), 4u);
}

TEST(Enemy, LootIsOneEntryDrawnUniformlyFromTheTable) {
    Arena a;
    for (int pick : {0, 1, 2, 1}) {
        Enemy& e = a.enemy({&a.coin, &a.heart, &a.heart});
        // Scripted after the enemy is made, so nothing in its setup frame can use up the value. An
        // empty script after the hit shows that the drop did draw.
        a.world.random().script({pick});
        e.TakeDamage(500);
        EXPECT_TRUE(a.world.random().scriptEmpty());
    }
    EXPECT_EQ(a.coin.copies(a.world), 1);
    // Entries 1 and 2 are both hearts, so the picks 0, 1, 2, 1 give one coin and three hearts.
    // Listing a template twice doubles its chance.
    EXPECT_EQ(a.heart.copies(a.world), 3);
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 600; ++i) ++counts[a.world.random().range(0, 3)];
    // For 600 draws the standard deviation is about 11.5, so a margin of 50 is more than four of
    // them.
    for (int n : counts) EXPECT_NEAR(n, 200, 50) << "the draw the drop uses is uniform";
}

TEST(Enemy, ArenaKillsReportTheWaveAndCountDown) {
    struct Case {
        int wave;
        const char* score;  // null: no report
    };
    // Waves 0 and 1 count as outside the arena: no score, and the counters stay untouched. From
    // wave 2 the score is the wave times 1000.
    for (Case c : {Case{0, nullptr}, Case{1, nullptr}, Case{2, "2000"}, Case{3, "3000"}}) {
        Arena a;
        Spawner::Wave = c.wave;
        Spawner::currentEnemies = 1;
        a.enemy({&a.coin}).TakeDamage(100);
        SCOPED_TRACE(c.wave);
        auto calls = a.kills();
        if (!c.score) {
            EXPECT_EQ(calls.size(), 3u);
            EXPECT_EQ(Spawner::currentEnemies, 1) << "the counters are the arena's";
            EXPECT_FALSE(Spawner::waveCleared);
            continue;
        }
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[3], std::string("score CgkIduskmere_arena ") + c.score);
        EXPECT_EQ(Spawner::currentEnemies, 0);
        // The last enemy takes the count from 1 to 0, and that clears the wave.
        EXPECT_TRUE(Spawner::waveCleared);
    }
}

TEST(Enemy, WithoutSignInTheDeathStillRunsWholly) {
    Arena a(false);
    Spawner::Wave = 4;
    Spawner::currentEnemies = 2;
    Enemy& e = a.enemy({&a.coin});
    Ref<SceneObject> grunt = &e.object();
    e.TakeDamage(100);
    EXPECT_TRUE(a.serviceCalls().empty());
    EXPECT_EQ(a.coin.copies(a.world), 1);
    // Being signed out silences the service calls but not the countdown. One enemy is left, so the
    // wave is not cleared.
    EXPECT_EQ(Spawner::currentEnemies, 1);
    EXPECT_FALSE(Spawner::waveCleared);
    a.step(4, kFrame);
    EXPECT_FALSE(grunt);
}

TEST(Enemy, AnEmptyDropTableIsBadContentButTheDeathGoesOn) {
    Arena a;
    Spawner::Wave = 2;
    Spawner::currentEnemies = 1;
    Enemy& e = a.enemy({});
    EXPECT_THAT(e.validate(), ::testing::HasSubstr("dropTable"));
    Ref<SceneObject> grunt = &e.object();
    // With nothing to draw from, the drop is skipped while the steps around it still run: effect,
    // four service calls, cleared wave and removal.
    e.TakeDamage(100);
    EXPECT_TRUE(e.deathVFX->activeSelf());
    EXPECT_EQ(a.kills().size(), 4u);
    EXPECT_TRUE(Spawner::waveCleared);
    a.step(4, kFrame);
    EXPECT_FALSE(grunt);
}

}  // namespace
}  // namespace dm
