// The standing shooters: EnemyAI1 and the firing turrets share the strict range
// test and the 5 s + n x 2.5 s rhythm; the turrets add the 0.3 s sight test, the
// spinning barrel, and turretRay its ray toward the player.
#include "enemies/enemy_ai1.hpp"
#include "enemies/enemy_support.hpp"
#include "enemies/turret_burst.hpp"
#include "enemies/turret_hard.hpp"
#include "enemies/turret_ray.hpp"
#include "enemy_scene.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

using test::EnemyScene;
using test::headingOf;

// Picks both the component the shooter carries and the part that aims: the upper body for Ranged,
// the gun for the two turrets.
enum class Kind { Ranged, Burst, Hard };
// These names also become the suffixes of the parameterised tests, and gtest accepts only letters,
// digits and underscores there.
const char* nameOf(Kind k) { return k == Kind::Ranged ? "EnemyAI1" : k == Kind::Burst ? "TurretBurst" : "TurretHard"; }

// A shooter at the origin facing +z, laid out as its kind expects: child 0 the
// ranged enemy's upper part, child 1 the turret's gun, child 1 of the gun the barrel.
struct Shooter {
    Shooter(EnemyScene& s, Kind kind) : kind(kind) {
        body = &s.make("Shooter");
        // Creation order fixes the child indices. Upper must be made before Gun, and further down
        // Sight before Barrel, or the components would find another object at child 1.
        SceneObject& upper = s.make("Upper", body);
        upper.transform().setLocalPosition({0, 1, 0});
        SceneObject& gun = s.make("Gun", body);
        gun.transform().setLocalPosition({0, 1, 0});
        s.make("Sight", &gun);
        barrel = &s.make("Barrel", &gun);
        // The muzzle hangs on whichever part tilts, so a shot starts where that part points. It is
        // made after the barrel, which leaves the barrel at child 1 of the gun.
        aimed = kind == Kind::Ranged ? &upper : &gun;
        muzzle = &s.make("Muzzle", aimed);
        muzzle->transform().setLocalPosition({0, 0, 1});
        TemplateRef shot{&s.shot};
        if (kind == Kind::Ranged) {
            auto& ai = body->addComponent<EnemyAI1>();
            ai.projectile = shot, ai.spawnPoint = muzzle;
        } else if (kind == Kind::Burst) {
            auto& ai = body->addComponent<TurretBurst>();
            ai.projectile = shot, ai.spawnPoint = muzzle;
            // The three flashes start inactive, so only the burst component could show them. Each
            // is a separate object under the muzzle and moves with it.
            for (Ref<SceneObject>* flash : {&ai.effect, &ai.effect2, &ai.effect3}) {
                *flash = &s.make("Flash", muzzle);
                (*flash)->setActive(false);
            }
            burst = &ai;
        } else {
            auto& ai = body->addComponent<TurretHard>();
            ai.projectile = shot, ai.spawnPoint = muzzle;
        }
    }
    // Number of shots one firing adds to the scene's count once it has finished: three for Ranged
    // and Burst, one for Hard.
    int shotsPerFiring() const { return kind == Kind::Hard ? 1 : 3; }

    Kind kind;
    SceneObject *body, *aimed, *muzzle, *barrel;
    TurretBurst* burst = nullptr;
};

class StandingShooter : public ::testing::TestWithParam<Kind> {};
INSTANTIATE_TEST_SUITE_P(Kinds, StandingShooter, ::testing::Values(Kind::Ranged, Kind::Burst, Kind::Hard),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_P(StandingShooter, RangeIsStrictForTurningAndFiring) {
    // A distance of exactly 12 must count as outside and 11.99 as inside. The player stands on the
    // +x axis, so a shooter that turns ends at heading 90 and one that does not stays at 0.
    for (float d : {12.0f, 11.99f}) {
        EnemyScene s;
        s.placePlayer({d, 0, 0});
        Shooter gunner(s, GetParam());
        // By 7 s the firing due at 5 s has finished, burst included, and the one due at 7.5 s has
        // not begun, so the count covers exactly one firing.
        s.runUntil(7);
        bool inside = d < 12;
        SCOPED_TRACE(d);
        EXPECT_NEAR(headingOf(gunner.body->transform()), inside ? 90 : 0, 1e-3f);
        EXPECT_EQ(s.shots(), inside ? gunner.shotsPerFiring() : 0) << "the one firing due at 5 s";
    }
}

TEST_P(StandingShooter, FiresOnlyOnTheFiveThenTwoAndAHalfSecondRhythm) {
    EnemyScene s;
    // At 30 units the player is out of range when the 5 s firing falls due, so that one passes
    // without a shot.
    s.placePlayer({0, 0, 30});
    Shooter gunner(s, GetParam());
    s.frames(1);
    // All later times are measured from here, since the rhythm counts from the shooter's start and
    // not from clock zero.
    const double t0 = s.now();  // the start step ran in this frame
    s.runUntil(t0 + 6);
    s.placePlayer({0, 0, 8});
    // Stops just short of the second beat, at 5 + 2.5 = 7.5 s, so a shot fired on entering the
    // range would already be counted.
    s.runUntil(t0 + 7.5 - 0.03);
    EXPECT_EQ(s.shots(), 0) << "entering the range at 6 s fires nothing at once";
    s.runUntil(t0 + 7.5 + 0.01);
    EXPECT_EQ(s.shots(), 1);
    // A quarter of a second covers a whole burst, whose shots leave 0, 0.1 and 0.2 s after the
    // beat.
    s.runUntil(t0 + 7.5 + 0.25);
    EXPECT_EQ(s.shots(), gunner.shotsPerFiring()) << "a burst is three shots 0.1 s apart";
    s.runUntil(t0 + 10 - 0.03);
    EXPECT_EQ(s.shots(), gunner.shotsPerFiring());
    s.runUntil(t0 + 10 + 0.25);
    EXPECT_EQ(s.shots(), 2 * gunner.shotsPerFiring());
}

TEST(EnemyAI1, StaysUprightTiltsItsUpperPartAndFiresThroughWalls) {
    EnemyScene s;
    // The player stands high so that the level turn of the body and the tilt of the upper part
    // give different results.
    s.placePlayer({0, 4, 8});
    s.wall({0, 1, 4});
    Shooter gunner(s, Kind::Ranged);
    s.runUntil(5.3);
    EXPECT_NEAR(gunner.body->transform().forward().y, 0, 1e-5f) << "a level turn";
    // The upper part sits at height 1, so the aim runs along (0, 3.5, 8), which is about 0.40 in y
    // once normalised.
    Vec3 aim = normalized(Vec3{0, 4.5f, 8} - gunner.aimed->transform().position());
    Vec3 f = gunner.aimed->transform().forward();
    EXPECT_NEAR(f.y, aim.y, 1e-4f) << "the upper part points 0.5 above the player's pivot";
    EXPECT_NEAR(f.z, aim.z, 1e-4f);
    EXPECT_EQ(s.shots(), 3) << "no sight test";
}

class FiringTurret : public ::testing::TestWithParam<Kind> {};
INSTANTIATE_TEST_SUITE_P(Kinds, FiringTurret, ::testing::Values(Kind::Burst, Kind::Hard),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_P(FiringTurret, CoverStopsTrackingAndFiringFromTheNextSightTest) {
    EnemyScene s;
    s.placePlayer({0, 0, 8});
    Shooter gunner(s, GetParam());
    // Only the first shot of a burst has left by now; the ones at 5.1 s and 5.2 s are still to
    // come when the wall goes up.
    s.runUntil(5.05);  // the first firing has begun
    // The wall is 10 wide so that it still hides the player after the step to x = 3: the line of
    // sight then crosses z = 4 at about x = 1.5.
    s.wall({0, 1, 4}, {10, 6, 0.5f});
    // Sight tests are 0.3 s apart, so one falls between 5.05 s and 5.35 s at the latest.
    s.runUntil(5.4);  // a sight test has run since
    EXPECT_EQ(s.shots(), gunner.shotsPerFiring()) << "a burst already begun completes";
    // A turret that still tracked would turn to about 20.6 degrees, the angle whose tangent is
    // 3/8.
    s.placePlayer({3, 0, 8});
    s.frames(2);
    EXPECT_NEAR(headingOf(gunner.body->transform()), 0, 1e-3f) << "no tracking behind cover";
    // Runs past the beats at 7.5 s and 10 s, both of which must stay silent.
    s.runUntil(10.5);
    EXPECT_EQ(s.shots(), gunner.shotsPerFiring()) << "no firing behind cover";
}

TEST_P(FiringTurret, EveryFrameTheGunFollowsAPlayerInSight) {
    EnemyScene s;
    s.placePlayer({0, 0, 8});
    Shooter gunner(s, GetParam());
    // The player is first seen straight ahead, so the turret already has its sight when the player
    // jumps to the side.
    s.frames(2);
    s.placePlayer({8, 3, 0});
    // A single frame has to be enough, so the turn is neither eased nor put off.
    s.frames(1);
    EXPECT_NEAR(headingOf(gunner.body->transform()), 90, 1e-3f);
    EXPECT_NEAR(gunner.body->transform().forward().y, 0, 1e-5f) << "the base turns level";
    // The aim point is again half a unit above the pivot: 3 + 0.5, seen from the gun at height 1.
    Vec3 aim = normalized(Vec3{8, 3.5f, 0} - gunner.aimed->transform().position());
    EXPECT_NEAR(dot(gunner.aimed->transform().forward(), aim), 1, 1e-5f) << "the gun tilts";
}

TEST(TurretHard, TheBarrelSpinsTwoDegreesAFrameWhateverTheFrameRate) {
    for (double dt : {1.0 / 60, 1.0 / 30}) {
        EnemyScene s;
        s.placePlayer({0, 0, 50});  // out of range: the barrel spins all the same
        Shooter gunner(s, Kind::Hard);
        Quat before = gunner.barrel->transform().localRotation();
        s.run(1.0, dt);
        float turned = angle(before, gunner.barrel->transform().localRotation());
        // One second is 60 frames or 30, at 2 degrees each. The run stays short because the angle
        // between two rotations cannot exceed 180 degrees, so a longer spin could not be read
        // back.
        EXPECT_NEAR(turned, dt < 0.02 ? 120 : 60, 0.5f) << dt;
        // The divisor turns degrees into radians. A roll about z tips the up vector by the angle
        // turned: y is -0.5 after 120 degrees and 0.5 after 60.
        EXPECT_NEAR(gunner.barrel->transform().up().y, std::cos(turned / 57.2957795f), 1e-3f) << "about local z";
    }
}

TEST(TurretHard, LogsShotMuzzleAndTargetPositions) {
    EnemyScene s;
    // The shot gets a body because its position is logged through one; without gravity it does not
    // sink from the muzzle.
    s.shot.extra = [](SceneObject& o) { o.addComponent<Rigidbody>().setUseGravity(false); };
    s.placePlayer({0, 0, 8});
    Shooter gunner(s, Kind::Hard);
    s.runUntil(5.1);
    ASSERT_EQ(s.shots(), 1);
    // Stops the test here if fewer lines exist, as n - 3 is unsigned and would wrap round.
    ASSERT_GE(s.logLines.size(), 3u);
    auto n = s.logLines.size();
    std::string muzzle{enemy::vectorText(gunner.muzzle->transform().position())};
    EXPECT_EQ(s.logLines[n - 3], muzzle) << "the new shot, read through its body";
    EXPECT_EQ(s.logLines[n - 2], muzzle);
    // The target is logged at the player's pivot, without the half unit added for aiming.
    EXPECT_EQ(s.logLines[n - 1], "(0.00, 0.00, 8.00)");
}

TEST(TurretRay, FacesThePlayerOnlyWhenTheRayMeetsThePlayerFirst) {
    for (bool walled : {false, true}) {
        EnemyScene s;
        // The distance is the root of 36 + 9 + 36, which is 9 and so inside the range of 10. The
        // wall stands at the midpoint of that line.
        s.placePlayer({6, 3, 6});
        if (walled) s.wall({3, 1.5f, 3}, {1, 6, 1});
        SceneObject& turret = s.make("RayTurret");
        SceneObject& muzzle = s.make("Muzzle", &turret);
        auto& ray = turret.addComponent<turretRay>();
        ray.range = 10;
        ray.spawnPoint = &muzzle;
        s.runUntil(0.29);
        EXPECT_NEAR(turret.transform().forward().z, 1, 1e-5f) << "nothing before the first 0.3 s call";
        s.runUntil(0.35);
        SCOPED_TRACE(walled);
        Vec3 toPlayer = normalized(Vec3{6, 3, 6});
        if (walled) {
            EXPECT_NEAR(turret.transform().forward().z, 1, 1e-5f);
            // The hit is recorded even when it is not the player; only the turn depends on what
            // was hit.
            EXPECT_EQ(ray.hit.object->name(), "Wall");
        } else {
            EXPECT_NEAR(dot(turret.transform().forward(), toPlayer), 1, 1e-4f) << "a full look-at: it tilts";
            EXPECT_EQ(ray.hit.object.get(), s.player);
        }
    }
}

TEST(TurretRay, APlayerAtOrBeyondTheRangeIsNotRayed) {
    EnemyScene s;
    s.placePlayer({0, 0, 10});
    SceneObject& turret = s.make("RayTurret");
    // The turret starts turned away from the player, who stands at heading 0, so an unwanted
    // look-at would show as a change from 90.
    turret.transform().setRotation(euler(0, 90, 0));
    auto& ray = turret.addComponent<turretRay>();
    ray.range = 10;
    ray.spawnPoint = &s.make("Muzzle", &turret);
    s.runUntil(1);
    // The distance equals the range, and the empty hit shows that no ray result was stored at all.
    EXPECT_FALSE(ray.hit.object);
    EXPECT_NEAR(headingOf(turret.transform()), 90, 1e-3f);
}

}  // namespace
}  // namespace dm
