// The arena's waves: the first 3 s after the first frame, the counter and the
// achievements of each wave, the kill that clears a wave, the health that grows
// every two waves, bad content; and the one-shot CollideSpawning trigger.
#include "enemies/collide_spawning.hpp"
#include "enemies/spawner.hpp"
#include "enemy_scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dm {
namespace {

using test::MadeTemplate;

// A kind as the arena's templates are made: the Enemy on the first child.
struct Kind : MadeTemplate {
    // The health is captured by value, but the lambda also holds this object's address for the
    // loot. A Kind must therefore stay where it was built and outlive the worlds that make copies
    // of it.
    explicit Kind(std::string name, float maxHp = 100) : MadeTemplate(std::move(name)) {
        extra = [this, maxHp](SceneObject& root) {
            SceneObject& body = root.world().createObject("Body", &root);
            body.setTag("enemy");
            auto& e = body.addComponent<Enemy>();
            e.MaxHP = maxHp;
            e.dropTable.push_back(TemplateRef{&loot});
        };
    }
    // Declared after the lambda that refers to it is set, which is fine because the lambda runs
    // only when a copy is made.
    MadeTemplate loot{"Loot"};
};

struct Waves : test::EnemyScene {
    // With no kinds given the scene's own grunt is used. The spawner keeps references to the
    // templates, so kinds passed in must be declared before the scene and so be destroyed after
    // it.
    explicit Waves(int perWave, std::vector<const ObjectTemplate*> kinds = {}, int points = 1) {
        signIn();
        SceneObject& o = make("Spawner");
        counter = &make("Counter").addComponent<Text>();
        spawner = &o.addComponent<Spawner>();
        spawner->waveEnemiesSpawn = perWave;
        spawner->WaveCounter = counter;
        if (kinds.empty()) kinds.push_back(&grunt);
        for (const ObjectTemplate* k : kinds) spawner->TypesofEnemies.push_back(TemplateRef{k});
        for (int i = 0; i < points; ++i) {
            SceneObject& p = make("Point" + std::to_string(i));
            // Point i stands at x = 10i and is turned by 45i degrees, so the position and heading
            // of an enemy each tell which point they came from.
            p.transform().setPositionAndRotation({10.0f * static_cast<float>(i), 0, 5}, euler(0, 45.0f * static_cast<float>(i), 0));
            spawner->spawnPoints.push_back(&p);
        }
    }
    std::vector<Enemy*> enemies() const { return world.findObjectsOfType<Enemy>(); }
    // Returns the recorded service calls that begin with the prefix, in their order. Searching
    // backwards from position 0 can match only at the very start of a call.
    std::vector<std::string> calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& c : serviceCalls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    Kind grunt{"Grunt"};
    Spawner* spawner;
    Text* counter;
};

TEST(Spawner, TheFirstWaveComesThreeSecondsAfterTheFirstFrame) {
    Waves s(2);
    s.frames(1);
    EXPECT_EQ(Spawner::Wave, 1);
    EXPECT_FALSE(Spawner::waveCleared) << "consumed by the first frame tick";
    // The 0.02 s allows for the first frame, from which the three seconds are counted.
    s.runUntil(0.02 + 3 - 0.03);
    EXPECT_TRUE(s.enemies().empty());
    s.runUntil(0.02 + 3 + 0.01);
    EXPECT_EQ(s.enemies().size(), 2u);
    EXPECT_EQ(s.counter->text, "1");
    // Wave has already moved on to the next wave when the counter shows the current one.
    EXPECT_EQ(Spawner::Wave, 2);
    EXPECT_EQ(Spawner::currentEnemies, 2);
    // Three prefixes are tallied separately, and their sum of 3 means one advance for each
    // achievement.
    EXPECT_EQ(s.calls("increment CgkIduskmere_t").size() + s.calls("increment CgkIduskmere_s").size() +
                  s.calls("increment CgkIduskmere_w").size(),
              3u);
    EXPECT_EQ(s.calls("increment").front(), "increment CgkIduskmere_tactician 1");
}

TEST(Spawner, AWaveOfNoEnemiesShowsOneAndNoWaveEverFollows) {
    Waves s(0);
    // Twenty seconds would hold several three-second waits. With no enemy to kill nothing sets
    // waveCleared again, so the spawner stays after its first wave.
    s.runUntil(20);
    EXPECT_EQ(s.counter->text, "1");
    EXPECT_EQ(Spawner::Wave, 2);
    EXPECT_EQ(s.calls("increment").size(), 3u) << "the achievements advance once";
    EXPECT_TRUE(s.enemies().empty());
}

TEST(Spawner, KillingTheLastEnemyOfWaveOneReports2000AndTheNextWaveComesThreeSecondsLater) {
    Waves s(1);
    s.runUntil(3.1);
    ASSERT_EQ(s.enemies().size(), 1u);
    // Far more than the enemy's 100 health, so one blow kills it and the wave's last enemy is
    // gone.
    s.enemies().front()->TakeDamage(1000);
    EXPECT_EQ(s.calls("score").back(), "score CgkIduskmere_arena 2000");
    EXPECT_TRUE(Spawner::waveCleared);
    // The flag is noticed in the next frame, and the three seconds run from there, so the time is
    // taken after this step.
    s.frames(1);
    const double cleared = s.now();
    s.runUntil(cleared + 3 - 0.03);
    EXPECT_EQ(s.counter->text, "1");
    s.runUntil(cleared + 3 + 0.01);
    EXPECT_EQ(s.counter->text, "2");
    EXPECT_EQ(Spawner::Wave, 3);
    EXPECT_EQ(Spawner::currentEnemies, 1);
}

// The higher of the kind's MaxHP and (Wave / 2) x 100, Wave as it is at the spawn.
TEST(Spawner, LaterWavesEnterWithMoreHealthNeverLessThanTheirOwn) {
    struct Case {
        int wave;
        float maxHp;
        float entersWith;
    };
    // The division is in whole numbers: wave 3 gives 1 and 100 health, waves 4 and 5 give 200,
    // wave 7 gives 300. In the last case 200 is less than the kind's own 300, which stays.
    for (Case c : {Case{1, 100, 100}, Case{3, 100, 100}, Case{4, 100, 200}, Case{5, 100, 200}, Case{7, 250, 300},
                   Case{4, 300, 300}}) {
        Kind kind("Tough", c.maxHp);
        Waves s(1, {&kind});
        // Wave is overwritten between the first frame and the spawn three seconds later, so that
        // the spawn reads the case's number.
        s.frames(1);
        Spawner::Wave = c.wave;
        s.runUntil(3.1);
        ASSERT_EQ(s.enemies().size(), 1u);
        SCOPED_TRACE(c.wave);
        EXPECT_FLOAT_EQ(s.enemies().front()->CurrentHp, c.entersWith) << "after the enemy's own start";
    }
}

TEST(Spawner, EachEnemyDrawsItsKindItsPlaceAndItsTurnIndependently) {
    Kind other("Other");
    Waves s(3, {&s.grunt, &other}, 3);
    // Each enemy takes three draws: kind, point for its place, point for its turn. The first reads
    // 1, 0, 2, giving Other at x = 0 with the 90 degrees of point 2; the second reads 0, 2, 1,
    // giving Grunt at x = 20 turned 45.
    s.world.random().script({1, 0, 2, 0, 2, 1, 1, 1, 1});
    s.runUntil(3.1);
    EXPECT_TRUE(s.world.random().scriptEmpty());
    std::vector<SceneObject*> made;
    // The comparison below relies on the visit meeting the enemies in the order they were spawned.
    // Their names are those of the templates.
    s.world.visitActive([&](SceneObject& o) {
        if (o.name() == "Grunt" || o.name() == "Other") made.push_back(&o);
        return true;
    });
    ASSERT_EQ(made.size(), 3u);
    const char* kinds[] = {"Other", "Grunt", "Other"};
    const float x[] = {0, 20, 10}, turn[] = {90, 45, 45};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(made[i]->name(), kinds[i]);
        EXPECT_FLOAT_EQ(made[i]->transform().position().x, x[i]);
        EXPECT_NEAR(test::headingOf(made[i]->transform()), turn[i], 1e-3f);
    }
}

TEST(Spawner, EmptyKindsOrPointsAreContentErrorsAndALoggedEmptyWaveAtRunTime) {
    for (bool noKinds : {true, false}) {
        // The scene is built complete and one list emptied afterwards, before the first frame, so
        // each pass lacks exactly one of the two.
        Waves s(3);
        if (noKinds)
            s.spawner->TypesofEnemies.clear();
        else
            s.spawner->spawnPoints.clear();
        EXPECT_NE(s.spawner->validate().find(noKinds ? "TypesofEnemies" : "spawnPoints"), std::string::npos);
        s.runUntil(10);
        EXPECT_TRUE(s.enemies().empty());
        EXPECT_EQ(s.counter->text, "1");
        // The failed wave still counts as wave one, and with no enemies to clear it the number
        // stays at 2 up to the tenth second.
        EXPECT_EQ(Spawner::Wave, 2);
        EXPECT_EQ(Spawner::currentEnemies, 0);
        bool logged = false;
        for (const auto& l : s.logLines) logged = logged || l.find("wave left empty") != std::string::npos;
        EXPECT_TRUE(logged);
    }
    Waves fine(3);
    EXPECT_EQ(fine.spawner->validate(), "");
}

struct Trigger : test::EnemyScene {
    // Three templates are always listed, so fewer than three points leaves the last ones without a
    // place. Point i lies at x = i.
    explicit Trigger(int points) {
        SceneObject& o = make("SpawnTrigger");
        spawning = &o.addComponent<CollideSpawning>();
        for (MadeTemplate* t : {&a, &b, &c}) spawning->EnemiesToInstantiate.push_back(TemplateRef{t});
        for (int i = 0; i < points; ++i) {
            SceneObject& p = make("Point");
            p.transform().setPosition({static_cast<float>(i), 0, 0});
            spawning->InstancePoints.push_back(&p);
        }
        // This reference reads as empty once the trigger has been removed, whereas the plain
        // pointer to its component must not be used after that.
        alive = &o;
        frames(1);
    }
    // Calls the handler directly with the player as the other party, so no physical contact has to
    // be staged.
    void bump() {
        Collision hit;
        hit.object = player;
        spawning->onCollisionEnter(hit);
    }
    MadeTemplate a{"A"}, b{"B"}, c{"C"};
    CollideSpawning* spawning;
    Ref<SceneObject> alive;
};

TEST(CollideSpawning, OneCollisionPlacesEachEnemyAtItsPointAndTheTriggerIsGone) {
    Trigger t(3);
    t.bump();
    t.bump();  // a second contact before the removal at the frame's end
    t.frames(1);
    EXPECT_FALSE(t.alive);
    int i = 0;
    for (MadeTemplate* m : {&t.a, &t.b, &t.c}) {
        // Exactly one copy of each, although the trigger was bumped twice.
        ASSERT_EQ(m->copies(t.world), 1) << m->name();
        EXPECT_FLOAT_EQ(t.world.findByPath(m->name())->transform().position().x, static_cast<float>(i++));
    }
}

TEST(CollideSpawning, TooFewPointsIsAContentErrorAndASkipAtRunTime) {
    Trigger t(2);
    EXPECT_NE(t.spawning->validate().find("InstancePoints"), std::string::npos);
    t.bump();
    t.frames(1);
    // A and B have points and appear; C, the third, has none and is left out, and the trigger is
    // used up all the same.
    EXPECT_EQ(t.a.copies(t.world) + t.b.copies(t.world), 2);
    EXPECT_EQ(t.c.copies(t.world), 0);
    EXPECT_FALSE(t.alive);
    EXPECT_EQ(Trigger(3).spawning->validate(), "");
}

}  // namespace
}  // namespace dm
