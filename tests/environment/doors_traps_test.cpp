// Doors, switches and traps: the door timed from its own start, the laser rhythm on
// the game clock, the fire trap held to one hit per protection window, and the
// invisible platform's collider switched by the zone.
#include "environment/destructable_switch.hpp"
#include "environment/doors.hpp"
#include "environment/fire_trap_damage.hpp"
#include "environment/invi_collider_trigger.hpp"
#include "environment/laser_trap.hpp"

#include "platform/physics/mesh_collider.hpp"
#include "player/player_rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace dm {
namespace {

constexpr double kFrame = 1.0 / 60;

struct DoorRig {
    DoorRig() {
        SceneObject& o = w.make("Door");
        // Three parts are needed because the door moves its third child, index 2, and the tests
        // read the position of that one.
        for (int i = 0; i < 3; ++i) w.make("Part" + std::to_string(i), &o);
        leaf = &o.child(2);
        SceneObject& closed = w.make("Closed");
        SceneObject& open = w.make("Open");
        // The way is 3.5 units and takes 0.5 s, which makes the speed 7 units a second.
        open.transform().setPosition({3.5f, 0, 0});
        sound = &w.make("Sound");
        sound->setActive(false);
        door = &o.addComponent<Doors>();
        door->startMarker = closed;
        door->endMarker = open;
        door->soundblock = sound;
    }
    float leafX() const { return leaf->transform().position().x; }
    test::TestWorld w;
    SceneObject *leaf, *sound;
    Doors* door;
};

TEST(Doors, SlidesAtItsSpeedFromItsOwnStartAndIsOpenAtOnceWhenThatTimeHasPassed) {
    DoorRig late;
    // The travel time runs from the door's start and not from the call, so after ten seconds a
    // door that opens has no travel left.
    late.w.run(10);
    EXPECT_EQ(late.leafX(), 0) << "closed until called";
    EXPECT_FALSE(late.sound->activeSelf());
    late.door->opendoors();
    // The second call must change nothing: the trace below holds a single entry.
    late.door->opendoors();
    late.w.step(1);
    EXPECT_FLOAT_EQ(late.leafX(), 3.5f) << "travel time 0.5 s long past";
    ASSERT_EQ(late.w.traced("door").size(), 1u) << "an open door opens once";
    EXPECT_NE(late.w.traced("door")[0].find(R"("path":"Door","open":true)"), std::string::npos);
    EXPECT_TRUE(late.sound->activeSelf());

    DoorRig early;
    early.door->opendoors();
    // The first step lets the door start, and the quarter second is counted from there: 0.25 of
    // 0.5 s is half of 3.5 units, or 1.75.
    early.w.step(1);
    early.w.run(0.25);
    EXPECT_NEAR(early.leafX(), 1.75f, 0.01f) << "half way after half the travel time";
    early.w.world.setTimeScale(0);
    early.w.step(30);
    EXPECT_NEAR(early.leafX(), 1.75f, 0.01f) << "stands still while time stands still";
}

struct LaserRig {
    explicit LaserRig(double startClock) {
        // One long frame moves the clock forward before the trap exists, so the trap meets a clock
        // already at that time.
        if (startClock > 0) w.world.frame(startClock);
        trap = &w.make("Trap").addComponent<LaserTrap>();
        // Pointers to the seven fields let one loop make a beam for each and keep it in the same
        // order for the checks.
        Ref<SceneObject>* fields[] = {&trap->laser1, &trap->laser2, &trap->laser3, &trap->laser4,
                                      &trap->laser5, &trap->laser6, &trap->laser7};
        for (Ref<SceneObject>* f : fields) {
            beams.push_back(&w.make("Beam"));
            *f = beams.back();
        }
    }
    // Whether every beam is on; checks that all seven agree.
    bool on() const {
        // Comparing with the first beam reports a beam that is out of step even where the caller
        // only needs a single answer.
        for (SceneObject* b : beams) EXPECT_EQ(b->activeSelf(), beams[0]->activeSelf());
        return beams[0]->activeSelf();
    }
    test::TestWorld w{Settings{}, false};
    LaserTrap* trap;
    std::vector<SceneObject*> beams;
};

TEST(LaserTrap, FromClockZeroTheBeamsGoOffAtOnceThenSwitchEveryPeriod) {
    LaserRig r(0);
    r.w.step(1);
    EXPECT_FALSE(r.on());
    struct Check {
        double at;
        bool on;
    };
    // The period is 5 s: off from 0, on from 5, off from 10, on from 15. Each check lies 0.1 s
    // from a switch.
    for (Check c : {Check{4.9, false}, Check{5.1, true}, Check{9.9, true}, Check{10.1, false}, Check{15.1, true}}) {
        // The listed times are absolute, so only the part still missing on the clock is run.
        r.w.run(c.at - r.w.world.time().clock());
        EXPECT_EQ(r.on(), c.on) << "at " << c.at;
    }
}

TEST(LaserTrap, MetLateOnTheGameClockItSwitchesEveryFrameUntilItCatchesUp) {
    LaserRig r(100);
    int flips = 0;
    bool last = r.on();
    // Counts frames that switch the beams and ends at the first that does not, when the trap has
    // caught up.
    for (;;) {
        r.w.step(1, kFrame);
        if (r.on() == last) break;
        last = !last;
        ++flips;
    }
    // At clock 100 with a period of 5 s, 100 / 5 = 20 switches are owed.
    EXPECT_GE(flips, 20) << "one switch a frame for every period since clock 0";
    EXPECT_GT(r.trap->nextActionTime, r.w.world.time().clock());
    // Settled into the clock's own rhythm: the next switch is at 105 s.
    while (r.on() == last) r.w.step(1, kFrame);
    // Catching up takes well under a second, so the next multiple of five is 105, met to within a
    // frame.
    EXPECT_NEAR(r.w.world.time().clock(), 105, kFrame);
}

TEST(LaserTrap, StandsStillWhileTheTimeScaleIsZero) {
    LaserRig r(0);
    // One step first, so the beams have made their switch at clock zero and are off when time
    // stops.
    r.w.step(1);
    r.w.world.setTimeScale(0);
    r.w.run(20);
    EXPECT_FALSE(r.on());
}

TEST(FireTrapDamage, TwoPlayerCollidersInsideStillHurtAtMostOncePerProtectionWindow) {
    test::PlayerWorld w;
    test::PlayerRig rig(w);
    // A second collider beside those of the rig, so the fire has two contacts that could each burn
    // in the same frame.
    rig.player->addComponent<SphereCollider>().setRadius(0.4f);
    SceneObject& fire = w.make("Fire");
    fire.transform().setPosition({0, 1, 0});
    auto& volume = fire.addComponent<BoxCollider>();
    volume.setSize({4, 4, 4});
    volume.isTrigger = true;
    fire.addComponent<FireTrapDamage>();
    w.frames(1);
    std::vector<double> hits;
    float hp = rig.manager->CurrentHp;
    for (int i = 0; i < 50; ++i) {
        w.frames(1);
        float now = rig.manager->CurrentHp;
        // Frames without a loss are skipped; the health is compared every frame so that two burns
        // in one frame would show as one large loss.
        if (now == hp) continue;
        hits.push_back(w.world.time().clock());
        EXPECT_GE(hp - now, 7) << "one burn of 10, spread by -3..+2";
        // Two burns together would cost at least 7 + 7 = 14, above the limit of 12 for one.
        EXPECT_LE(hp - now, 12) << "never both colliders' burns at once";
        hp = now;
    }
    ASSERT_GE(hits.size(), 4u);
    // The small allowance is for rounding in the summed clock.
    for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i] - hits[i - 1], 0.2 - 1e-6);
}

// Two player colliders on bodies of their own, moved in and out of the zone by code.
struct InviRig {
    InviRig() {
        platform = &w.make("Platform");
        mesh = &platform->addComponent<MeshCollider>();
        // One square of two triangles that share the diagonal from corner 0 to corner 2.
        mesh->setMesh({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
        platform->transform().setPosition({0, 5, 0});
        SceneObject& zone = w.make("Zone");
        auto& box = zone.addComponent<BoxCollider>();
        // The box reaches one unit to each side of the origin, so parts waiting at x = 10 are well
        // outside, as is the platform at height 5.
        box.setSize({2, 2, 2});
        box.isTrigger = true;
        zone.addComponent<InviColliderTrigger>()._platformForInvi = *platform;
        for (SceneObject*& part : parts) {
            part = &w.make("PlayerPart");
            part->setTag("Player");
            part->transform().setPosition({10, 0, 0});
            part->addComponent<BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
            // Kinematic bodies stay where the test puts them and do not fall out of the zone.
            part->addComponent<Rigidbody>().setKinematic(true);
        }
        w.step(1);
    }
    test::TestWorld w;
    SceneObject* platform;
    MeshCollider* mesh;
    SceneObject* parts[2];
};

TEST(InviColliderTrigger, EntryOpensThePlatformAndAnyExitClosesItWithoutCounting) {
    InviRig r;
    EXPECT_TRUE(r.mesh->enabled());
    for (SceneObject* p : r.parts) p->transform().setPosition({0, 0, 0});
    // The new positions take effect in the physics steps, so the trigger calls are awaited before
    // the collider is read.
    r.w.step(2);
    EXPECT_FALSE(r.mesh->enabled()) << "the player passes through";
    r.parts[0]->transform().setPosition({10, 0, 0});
    r.w.step(2);
    EXPECT_TRUE(r.mesh->enabled()) << "solid again though one part is still inside";
    auto count = [&](const char* line) { return std::count(r.w.logLines.begin(), r.w.logLines.end(), line); };
    // Both parts entered and only one left, yet the platform is solid: the last event decides, not
    // how many parts remain.
    EXPECT_EQ(count("Enter Trigger"), 2);
    EXPECT_EQ(count("Exit Trigger"), 1);
}

TEST(DestructableSwitch, ItsRemovalSwitchesTheEnergyFieldOffAndASceneLoadRemovesBothCleanly) {
    test::GameWorld w;
    SceneObject& field = w.make("Field");
    SceneObject& button = w.make("Switch");
    button.addComponent<DestructableSwitch>().LightningField = field;
    // Removed with the scene, the field perhaps already gone before it.
    SceneObject& otherField = w.make("OtherField");
    w.make("OtherSwitch").addComponent<DestructableSwitch>().LightningField = otherField;
    w.step(1);
    EXPECT_TRUE(field.activeSelf());
    w.world.destroy(button);
    // The field goes dark when the switch is removed, which is awaited by this step.
    w.step(1);
    EXPECT_FALSE(field.activeSelf());
    // One entry only, since the second switch is still standing at this point.
    ASSERT_EQ(w.traced("switch").size(), 1u);
    EXPECT_NE(w.traced("switch")[0].find(R"("path":"Switch","field":"Field")"), std::string::npos);
    // The load removes the second switch and its field together, so the switch must cope with a
    // field that is gone.
    w.world.loadSceneNow(1);
    EXPECT_EQ(w.world.findByPath("OtherSwitch"), nullptr);
}

}  // namespace
}  // namespace dm
