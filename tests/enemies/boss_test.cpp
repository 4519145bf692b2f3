// The boss: dormant until the player comes within range, then a level turn, the
// rocket salvo within 20 units every 4.4 s and the missile volley inside its
// trigger volume every 5.0 s; its rockets' named pushes and homing phase.
#include "enemies/mechscript.hpp"
#include "enemies/mlrsboss.hpp"
#include "enemy_scene.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace dm {
namespace {

using test::headingOf;

// The boss at the origin facing +z, with a trigger volume of radius 12 on a child
// that reports through the boss's kinematic body.
struct BossFight : test::EnemyScene {
    BossFight() {
        boss = &make("Boss");
        auto& body = boss->addComponent<Rigidbody>();
        body.setKinematic(true);
        body.setUseGravity(false);
        SceneObject& volume = make("Volume", boss);
        volume.setLayer(kIgnoreRaycastLayer);
        auto& sphere = volume.addComponent<SphereCollider>();
        sphere.setRadius(12);
        sphere.isTrigger = true;
        SceneObject& missilePod = make("MissilePod", boss);
        SceneObject& rocketPod = make("RocketPod", boss);
        rocketPod.transform().setLocalPosition({0, 7, 0});
        mech = &boss->addComponent<mechscript>();
        mech->missile = TemplateRef{&missile};
        mech->MLRSmissile = TemplateRef{&rocket};
        mech->missileshoot = &missilePod;
        mech->MlrsShoot = &rocketPod;
    }
    int named(const std::string& name) {
        int n = 0;
        world.visitActive([&](SceneObject& o) {
            n += o.name() == name;
            return true;
        });
        return n;
    }
    // The times at which the count of `name` rose, over `seconds` of 0.02 s frames.
    std::vector<double> launches(const std::string& name, double seconds) {
        std::vector<double> at;
        int before = named(name);
        for (double end = now() + seconds; now() + 1e-9 < end;) {
            frames(1);
            for (int n = named(name); before < n; ++before) at.push_back(now());
        }
        return at;
    }

    SceneObject* boss;
    mechscript* mech;
    test::MadeTemplate missile{"Missile"}, rocket{"Rocket"};
};

TEST(mechscript, StaysDormantUntilThePlayerComesWithinRangeEvenInsideItsVolume) {
    BossFight s;
    s.mech->range = 5;
    s.placePlayer({8, 0, 0});  // inside the volume, outside the range
    s.runUntil(3);
    EXPECT_FALSE(s.mech->weaponson);
    EXPECT_EQ(s.named("Missile") + s.named("m1"), 0);
    EXPECT_NEAR(headingOf(s.boss->transform()), 0, 1e-3f);
}

TEST(mechscript, WakesAt69UnitsTurningLevelButHoldsItsFire) {
    BossFight s;
    s.placePlayer({69, 10, 0});
    s.runUntil(6);
    EXPECT_TRUE(s.mech->weaponson);
    EXPECT_NEAR(headingOf(s.boss->transform()), 90, 1e-3f);
    EXPECT_NEAR(s.boss->transform().forward().y, 0, 1e-5f);
    EXPECT_EQ(s.named("Missile") + s.named("m1") + s.named("m2"), 0);
    s.placePlayer({80, 0, 0});
    s.runUntil(7);
    EXPECT_TRUE(s.mech->weaponson) << "never cleared";
}

TEST(mechscript, FiresARocketSalvoWithinTwentyUnitsEveryFourPointFourSeconds) {
    BossFight s;
    s.placePlayer({0, 0, 15});  // beyond the volume
    s.frames(1);
    const double woke = s.now();
    std::vector<double> m1 = s.launches("m1", 9.5);
    ASSERT_EQ(m1.size(), 3u);
    EXPECT_NEAR(m1[0] - woke, 0.2, 0.021);
    EXPECT_NEAR(m1[1] - m1[0], 4.4, 0.041);
    EXPECT_NEAR(m1[2] - m1[1], 4.4, 0.041);
    EXPECT_EQ(s.named("m2"), 3) << "each salvo's second rocket";
    EXPECT_EQ(s.named("Missile"), 0) << "no volley outside the volume";
}

TEST(mechscript, FiresAFiveMissileVolleyInsideItsVolumeEveryFiveSeconds) {
    BossFight s;
    s.mech->rangemelee = 0;
    s.placePlayer({0, 0, 8});
    std::vector<double> at = s.launches("Missile", 10.2);
    ASSERT_EQ(at.size(), 10u);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.2, 0.021) << i;
    EXPECT_NEAR(at[5] - at[0], 5.0, 0.041);
    EXPECT_EQ(s.named("m1"), 0);
}

TEST(mlrsboss, IsPushedUpAndAlongWorldZByItsNameThenHomesAfterASecond) {
    for (const char* name : {"m1", "m2"}) {
        test::EnemyScene s;
        s.placePlayer({3, 0, 3});
        SceneObject& o = s.make(name);
        o.transform().setPosition({0, 10, 0});
        o.transform().setRotation(euler(0, 90, 0));  // the boss's facing does not matter
        auto& body = o.addComponent<Rigidbody>();
        body.setUseGravity(false);
        auto& rocket = o.addComponent<mlrsboss>();
        rocket.rb = &body;
        s.frames(2);
        SCOPED_TRACE(name);
        Vec3 v = body.velocity();
        EXPECT_NEAR(v.x, 0, 1e-4f);
        EXPECT_NEAR(v.y, 7, 1e-3f) << "(0, 5, -+10) x 70 for one 0.02 s step";
        EXPECT_NEAR(v.z, std::string(name) == "m1" ? -14 : 14, 1e-3f);
        EXPECT_EQ(rocket.stationary, Vec3(3, 0, 3));
        EXPECT_FLOAT_EQ(rocket.radius, 5);
        s.runUntil(0.02 + 0.97);
        EXPECT_FALSE(rocket.follow);
        s.runUntil(0.02 + 1.03);
        EXPECT_TRUE(rocket.follow);
        s.frames(1);
        EXPECT_NEAR(dot(o.transform().forward(), normalized(Vec3{3, 0, 3} - o.transform().position())), 1, 1e-4f)
            << "it points at the strike point";
    }
}

}  // namespace
}  // namespace dm
