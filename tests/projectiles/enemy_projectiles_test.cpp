// The enemy projectiles: launch pushes that grow with the distance, the contact
// tables with their removal delays, the missiles' strict blast radius, the boss
// rocket's indifference to missiles, the homing flight and the mine.
#include "enemies/mlrsboss.hpp"
#include "platform/physics/collision.hpp"
#include "platform/render/renderer.hpp"
#include "player/player_rig.hpp"
#include "projectiles/bossrocket.hpp"
#include "projectiles/bullet.hpp"
#include "projectiles/homingprojectile.hpp"
#include "projectiles/launcher_ammo.hpp"
#include "projectiles/mine.hpp"
#include "projectiles/projectile_missile.hpp"
#include "projectiles/sniper_bullet.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace dm {
namespace {

constexpr int kEnemyProjectileLayer = 11;
// Heavy enough that the launch push leaves it where the test put it.
constexpr float kPinned = 1e7f;

// The player of the rig at the origin, a "Target" beside it, and projectiles
// laid out as their templates are: child 0 the flight sound, child 1 the body,
// child 2 the impact sound, child 3 the explosion.
struct Range : test::PlayerWorld {
    // The rig is a member and so is built before this body runs. The aim point stands 2 units to
    // the side of the player, which lets a test tell from the launch direction which of the two a
    // projectile aimed at.
    Range() {
        aim = &make("AimPoint");
        aim->setTag("Target");
        aim->transform().setPosition({2, 0, 0});
        wall = &box("Wall", "Untagged", {0, 5, 40}, {4, 4, 1});
    }
    // Builds a projectile and points shot, body, sphere and the effect pointers at it, so the
    // helpers below refer to the latest one made. The order in which the children are made fixes
    // their indices, and bodyShown reads child 1. The component goes on last, when the body,
    // collider and children exist, and its fields are wired where the type has them.
    template <class T>
    T& projectile(Vec3 at, float mass = 1) {
        SceneObject& o = make("Shot");
        o.setLayer(kEnemyProjectileLayer);
        o.transform().setPosition(at);
        body = &o.addComponent<Rigidbody>();
        body->setMass(mass);
        body->setUseGravity(false);
        sphere = &o.addComponent<SphereCollider>();
        sphere->setRadius(0.1f);
        flight = &make("FlightSound", &o);
        make("Body", &o).addComponent<Renderer>();
        impactSound = &make("ImpactSound", &o);
        explosion = &make("Explosion", &o);
        // Off at first, so that an active flag seen later comes from the impact.
        for (SceneObject* fx : {impactSound, explosion}) fx->setActive(false);
        T& t = o.addComponent<T>();
        if constexpr (requires { t.rb; }) t.rb = body;
        if constexpr (requires { t.sfx; }) t.sfx = impactSound, t.sfxmissile = flight;
        if constexpr (requires { t.explosion; }) t.explosion = explosion;
        shot = &o;
        return t;
    }
    // Calls the contact handler directly, with object and transform filled in, so the two objects
    // need not be near each other and no physics step is involved.
    void touch(Component& c, SceneObject& other) {
        Collision hit;
        hit.object = &other;
        hit.transform = &other.transform();
        c.onCollisionEnter(hit);
    }
    float lost() const { return rig.manager->MaxHP - rig.manager->CurrentHp; }
    bool bodyShown() const { return shot->child(1).getComponent<Renderer>()->enabled(); }

    test::PlayerRig rig{*this};
    SceneObject *aim, *wall, *shot = nullptr, *flight = nullptr, *impactSound = nullptr, *explosion = nullptr;
    Rigidbody* body = nullptr;
    SphereCollider* sphere = nullptr;
};

// Speed after the push's one step: k * step * (aim - own position) / mass.
TEST(EnemyProjectiles, TheLaunchPushGrowsWithTheDistanceToTheAimPoint) {
    struct Case {
        const char* name;
        float k;
        bool atTarget;
        std::function<void(Range&, Vec3)> make;
    };
    const Case cases[] = {
        {"bullet", 800, false, [](Range& r, Vec3 at) { r.projectile<bullet>(at, 8); }},
        {"sniperBullet", 800, true, [](Range& r, Vec3 at) { r.projectile<sniperBullet>(at, 8); }},
        {"launcherAmmo", 50, true, [](Range& r, Vec3 at) { r.projectile<launcherAmmo>(at, 8); }},
        {"ProjectileMissile", 50, false, [](Range& r, Vec3 at) { r.projectile<ProjectileMissile>(at, 8); }},
    };
    for (const Case& c : cases) {
        // At scale 1 the offset is 5 units long, at scale 2 it is 10. For the bullet the factor is
        // 800 * 0.02 / 8 = 2, so (0, -3, -4) gives (0, -6, -8) and twice the distance gives (0,
        // -12, -16).
        for (float scale : {1.0f, 2.0f}) {
            Range r;
            Vec3 aimAt = c.atTarget ? Vec3{2, 0, 0} : Vec3{0, 0, 0};
            Vec3 from = aimAt + Vec3{0, 3, 4} * scale;
            c.make(r, from);
            r.frames(2);
            Vec3 expected = (aimAt - from) * c.k * 0.02f / 8.0f;
            Vec3 v = r.body->velocity();
            SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(scale));
            EXPECT_NEAR(v.y, expected.y, 1e-2f);
            EXPECT_NEAR(v.z, expected.z, 1e-2f);
        }
    }
}

TEST(EnemyProjectiles, ABulletOnAWallLingersFourTenthsAndStillHurtsThePlayerMeanwhile) {
    for (bool bulletKind : {true, false}) {
        for (bool thenPlayer : {false, true}) {
            Range r;
            Component* shot = bulletKind ? static_cast<Component*>(&r.projectile<bullet>({0, 5, 30}, kPinned))
                                         : &r.projectile<sniperBullet>({0, 5, 30}, kPinned);
            Ref<SceneObject> alive = r.shot;
            r.frames(1);
            r.touch(*shot, *r.wall);
            // 0.36 s is short of the 0.4 s delay, and the further 0.06 s below makes 0.42 s. In
            // the other branch the player is touched inside that window, and the removal no longer
            // waits for the delay.
            r.run(0.36, 0.02);
            ASSERT_TRUE(alive);
            SCOPED_TRACE(std::string(bulletKind ? "bullet" : "sniperBullet") + (thenPlayer ? " then player" : ""));
            if (thenPlayer) {
                r.touch(*shot, *r.rig.player);
                EXPECT_FLOAT_EQ(r.lost(), bulletKind ? 4 : 5) << "small hits land exactly";
                r.frames(1);
                EXPECT_FALSE(alive) << "removed at the next frame";
            } else {
                EXPECT_FLOAT_EQ(r.lost(), 0);
                r.run(0.06, 0.02);
                EXPECT_FALSE(alive);
            }
        }
    }
}

TEST(EnemyProjectiles, AFiredBulletFliesIntoThePlayerAndHurtsIt) {
    Range r;
    r.rig.player->transform().setPosition({0, 1, 0});  // clear of the ground
    // Mass 8 turns the push into twice the offset, about 20 units a second, so 10 units take half
    // a second. The run of one second leaves time for a real collision, not a touch() call, and
    // for the removal.
    r.projectile<bullet>({0, 1.5f, 10}, 8);
    Ref<SceneObject> alive = r.shot;
    r.run(1.0, 0.02);
    EXPECT_FLOAT_EQ(r.lost(), 4);
    EXPECT_FALSE(alive);
}

// The impact sequence, then the blast test against `radius` 5, strict.
TEST(EnemyProjectiles, MissilesHurtAPlayerStrictlyInsideFiveUnits) {
    struct Case {
        const char* name;
        std::function<Component&(Range&)> make;
    };
    const Case cases[] = {
        {"ProjectileMissile", [](Range& r) -> Component& { return r.projectile<ProjectileMissile>({0, 20, 0}, kPinned); }},
        {"bossrocket", [](Range& r) -> Component& { return r.projectile<bossrocket>({0, 20, 0}, kPinned); }},
        {"mlrsboss", [](Range& r) -> Component& { return r.projectile<mlrsboss>({0, 20, 0}, kPinned); }},
    };
    for (const Case& c : cases) {
        for (float d : {5.0f, 4.99f}) {
            Range r;
            Component& missile = c.make(r);
            Ref<SceneObject> alive = r.shot;
            // The first frame runs 20 units up, out of blast range. The move to distance d and the
            // touch then follow without a frame between, so the blast is judged at d.
            r.frames(1);
            r.shot->transform().setPosition({0, d, 0});
            // The wall is far away and is not what gets hurt: the contact starts the blast, and
            // the damage depends on the missile's distance to the player.
            r.touch(missile, *r.wall);
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(d));
            if (d < 5)
                EXPECT_GE(r.lost(), 17) << "20, spread from three below to two above";
            else
                EXPECT_FLOAT_EQ(r.lost(), 0);
            EXPECT_TRUE(r.explosion->activeSelf());
            EXPECT_TRUE(r.impactSound->activeSelf());
            EXPECT_FALSE(r.flight->activeSelf());
            EXPECT_FALSE(r.bodyShown());
            EXPECT_TRUE(r.body->isKinematic());
            EXPECT_FALSE(r.body->useGravity());
            r.run(0.96, 0.02);
            ASSERT_TRUE(alive);
            r.run(0.06, 0.02);
            EXPECT_FALSE(alive) << "removed 1 s after the impact";
        }
    }
}

TEST(EnemyProjectiles, BossRocketsPassOtherMissilesUntouched) {
    for (bool boss : {true, false}) {
        Range r;
        Component& rocket = boss ? static_cast<Component&>(r.projectile<bossrocket>({0, 3, 0}, kPinned))
                                 : r.projectile<mlrsboss>({0, 3, 0}, kPinned);
        Ref<SceneObject> alive = r.shot;
        SceneObject& other = r.make("OtherMissile");
        other.setTag("missile");
        r.frames(1);
        r.touch(rocket, other);
        // Longer than the one-second removal that follows an impact, so a rocket still present did
        // not start one. At 3 units from the player a blast would also have cost health.
        r.run(1.5, 0.02);
        ASSERT_TRUE(alive);
        EXPECT_FALSE(r.explosion->activeSelf());
        EXPECT_TRUE(r.bodyShown());
        EXPECT_FLOAT_EQ(r.lost(), 0);
    }
}

TEST(EnemyProjectiles, TheBossRocketAimsFromOneOfThreeSidewaysOffsets) {
    struct Case {
        int offset, pattern;
        Vec3 from;  // the offset point, for a rocket at the origin
    };
    for (Case c : {Case{1, 0, {-1, 0, 1}}, Case{4, 4, {-4, 0, 4}}, Case{2, 5, {2, 0, -2}}, Case{3, 6, {3, 0, -3}},
                   Case{3, 7, {3, 0, 3}}, Case{1, 9, {1, 0, 1}}}) {
        Range r;
        // The two scripted draws are taken in this order: first the size of the offset, then the
        // pattern that chooses its signs. In the table 0 and 4 give (-n, 0, n), 5 and 6 give (n,
        // 0, -n), 7 and 9 give (n, 0, n).
        r.world.random().script({c.offset, c.pattern});
        r.projectile<bossrocket>({0, 3, 10}, 50);
        r.frames(2);
        SCOPED_TRACE(c.pattern);
        // For offset 1 and pattern 0 the push is measured from (-1, 0, 11), so the direction is
        // (1, 0, -11); times 50 * 0.02 / 50 this gives 0.02 along x and -0.22 along z. The facing
        // below is taken from the rocket's real position, without the offset.
        Vec3 expected = (Vec3{0, 0, 0} - (Vec3{0, 0, 10} + c.from)) * 50.0f * 0.02f / 50.0f;
        Vec3 v = r.body->velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-3f);
        EXPECT_NEAR(v.z, expected.z, 1e-3f);
        EXPECT_NEAR(dot(r.shot->transform().forward(), normalized(Vec3{0, -3, -10})), 1, 1e-4f)
            << "it points at the player";
    }
}

TEST(EnemyProjectiles, TheHomingShotFliesTwentyUnitsASecondForTenSecondsAtMost) {
    Range r;
    // At 20 units a second for ten seconds it covers 200, so from 250 away it can't reach the
    // player and its lifetime alone ends it.
    r.projectile<homingprojectile>({0, 10, 250});
    Ref<SceneObject> alive = r.shot;
    r.frames(1);
    Vec3 start = r.shot->transform().position();
    r.run(1.0, 1.0 / 60);
    EXPECT_NEAR(distance(start, r.shot->transform().position()), 20, 0.05f);
    EXPECT_NEAR(dot(r.shot->transform().forward(), normalized(-start)), 1, 1e-4f) << "it faces the player";
    r.world.setTimeScale(0);
    Vec3 frozen = r.shot->transform().position();
    r.run(1.0, 1.0 / 60);
    EXPECT_EQ(r.shot->transform().position(), frozen) << "game time only";
    r.world.setTimeScale(1);
    // Added to the first frame and the first second this comes just short of ten, and the next 0.1
    // s goes past it. The second spent at time scale 0 does not count.
    r.run(8.96, 1.0 / 60);
    EXPECT_TRUE(alive);
    r.run(0.1, 0.02);
    EXPECT_FALSE(alive) << "its ten-second lifetime";
}

TEST(EnemyProjectiles, TheHomingShotHurtsOnTouchOrWithinTwoUnits) {
    struct Case {
        bool onPlayer;
        float d;
        bool hurts;
        double removal;
    };
    // Touching the player hurts and removes the shot after 0.1 s. The wall contacts go by
    // distance, strictly below 2, and take 1 s: 1.99 hurts, 2 does not.
    for (Case c : {Case{true, 0.5f, true, 0.1}, Case{false, 1.99f, true, 1}, Case{false, 2, false, 1}}) {
        Range r;
        auto& shot = r.projectile<homingprojectile>({0, 50, 0}, kPinned);
        Ref<SceneObject> alive = r.shot;
        r.frames(1);
        // Raised and held there (the controller's own gravity would drop it onto the shot).
        r.rig.body->setKinematic(true);
        r.rig.player->transform().setPosition({0, 5, 0});
        r.shot->transform().setPosition({0, 5 - c.d, 0});
        r.touch(shot, c.onPlayer ? *r.rig.player : *r.wall);
        SCOPED_TRACE(c.d);
        EXPECT_EQ(r.lost() > 0, c.hurts);
        EXPECT_TRUE(r.explosion->activeSelf());
        EXPECT_TRUE(r.bodyShown()) << "its body stays visible";
        shot.target = nullptr;  // no more homing into the player: the delay alone removes it
        r.run(c.removal - 0.04, 0.02);
        EXPECT_TRUE(alive);
        r.run(0.06, 0.02);
        EXPECT_FALSE(alive);
    }
}

TEST(EnemyProjectiles, TheLauncherShellHurtsNobodyAndGrowsItsColliderForASecond) {
    Range r;
    auto& shell = r.projectile<launcherAmmo>({0, 1, 0}, kPinned);
    Ref<SceneObject> alive = r.shot;
    r.frames(1);
    r.touch(shell, *r.rig.player);
    EXPECT_FLOAT_EQ(r.lost(), 0);
    // Grown from the 0.1 set by projectile(), while the direct contact with the player costs no
    // health.
    EXPECT_FLOAT_EQ(r.sphere->radius, 5);
    EXPECT_FALSE(r.bodyShown());
    EXPECT_TRUE(r.impactSound->activeSelf());
    r.run(0.96, 0.02);
    EXPECT_TRUE(alive);
    r.run(0.06, 0.02);
    EXPECT_FALSE(alive);
}

TEST(EnemyProjectiles, AMineGoesOffForThePlayerOnly) {
    Range r;
    SceneObject& o = r.make("Mine");
    auto& m = o.addComponent<mine>();
    m.explosion = &r.make("Blast", &o);
    m.explosion->setActive(false);
    Ref<SceneObject> alive = &o;
    r.frames(1);
    r.touch(m, *r.wall);
    // Two frames are enough to show that it ignored the wall, since a mine that goes off is gone
    // after one.
    r.frames(2);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(m.explosion->activeSelf());
    r.touch(m, *r.rig.player);
    EXPECT_TRUE(m.explosion->activeSelf());
    EXPECT_GT(r.lost(), 0);
    r.frames(1);
    EXPECT_FALSE(alive) << "removed on the next frame";
}

}  // namespace
}  // namespace dm
