// The grenade: its fuse in game time, one blast that hides the mesh, sounds, pushes
// and damages every enemy collider in the radius with the damage of that moment.
#include "projectiles/grenade_launcher_ammo.hpp"

#include "platform/render/renderer.hpp"
#include "player/player_rig.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

using test::MadeTemplate;

// An eighth of a second is exact in binary, so a fuse of 0.25 or 1 reaches zero on a whole frame,
// with no rounding left over.
constexpr double kFrame = 0.125;

struct Blast : test::PlayerWorld {
    Blast() {
        SceneObject& p = make("Player");
        p.setTag("Player");
        player = &p.addComponent<PlayerManager>();
    }
    // The effect template is a member of the fixture and the reference set here points at it, so
    // the grenade must not outlive the Blast. The sound starts inactive so that its activation
    // marks the explosion.
    GrenadeLauncherAmmo& grenade(float delay, Vec3 at = {0, 0, 0}) {
        SceneObject& g = make("Grenade");
        g.transform().setPosition(at);
        g.addComponent<SphereCollider>().setRadius(0.15f);
        g.addComponent<Rigidbody>().setUseGravity(false);
        mesh = &make("Mesh", &g).addComponent<Renderer>();
        sound = &make("Sound", &g);
        sound->setActive(false);
        auto& ammo = g.addComponent<GrenadeLauncherAmmo>();
        ammo.delay = delay;
        ammo.nadesound = sound;
        ammo.explosionEffect = TemplateRef{&effect};
        return ammo;
    }
    // Hides the base class's frames(), so tests on a Blast advance by kFrame.
    void frames(int n) { step(n, kFrame); }
    // Started with the player's damage set; the first frame starts the grenade too.
    void start(float damage) {
        frames(0);
        player->Damagedeal = damage;
    }

    PlayerManager* player;
    Renderer* mesh = nullptr;
    SceneObject* sound = nullptr;
    MadeTemplate effect{"Boom"};
};

TEST(GrenadeLauncherAmmo, ExplodesOnTheFirstFrameTheFuseReachesZero) {
    struct Case {
        float delay;
        int frames;
    };
    // A fuse of 0.3 has 0.05 left after two frames and goes below zero on the third; a zero fuse
    // goes off on the first frame, after frames(0) has left the state untouched for the checks.
    for (Case c : {Case{0, 1}, Case{0.25f, 2}, Case{0.3f, 3}, Case{1, 8}}) {
        Blast b;
        GrenadeLauncherAmmo& g = b.grenade(c.delay);
        SCOPED_TRACE(c.delay);
        b.frames(c.frames - 1);
        EXPECT_FALSE(g.hasExploded);
        EXPECT_TRUE(b.mesh->enabled());
        b.frames(1);
        EXPECT_TRUE(g.hasExploded);
        EXPECT_FALSE(b.mesh->enabled());
        EXPECT_TRUE(b.sound->activeSelf());
        EXPECT_EQ(b.effect.copies(b.world), 1);
    }
}

TEST(GrenadeLauncherAmmo, BlastsOnceAndIsRemovedASecondLater) {
    Blast b;
    Ref<SceneObject> grenade = &b.grenade(0).object();
    // The blast comes on frame 1, so frame 8 is 0.875 s after it and frame 9 a full second.
    b.frames(8);
    EXPECT_TRUE(grenade);
    EXPECT_EQ(b.effect.copies(b.world), 1) << "one blast";
    b.frames(1);
    EXPECT_FALSE(grenade);
}

TEST(GrenadeLauncherAmmo, DamagesEveryEnemyColliderInTheRadiusWithoutFallOff) {
    Blast b;
    Enemy& near = b.enemy("Near", {1, 0, 0});
    Enemy& edge = b.enemy("Edge", {5.3f, 0, 0});  // its surface reaches 4.8 from the centre
    Enemy& out = b.enemy("Out", {6, 0, 0});
    Enemy& twice = b.enemy("Twice", {0, 0, 3});
    twice.object().addComponent<SphereCollider>().setRadius(0.2f);
    // Carries the enemy tag but no Enemy component, so the blast has to cope with a tagged
    // collider that has no health.
    b.box("Wall", "enemy", {0, 0, -2}, {1, 1, 1});
    b.grenade(0.25f);
    b.frames(1);
    // Set between the two frames of the fuse, so the blast sees 30: one collider takes 100 to 70,
    // two take it to 40.
    b.player->Damagedeal = 30;
    b.frames(1);
    EXPECT_FLOAT_EQ(near.CurrentHp, 70);
    EXPECT_FLOAT_EQ(edge.CurrentHp, 70) << "full damage however far the centre";
    EXPECT_FLOAT_EQ(out.CurrentHp, 100);
    EXPECT_FLOAT_EQ(twice.CurrentHp, 40) << "hurt once per collider inside";
}

TEST(GrenadeLauncherAmmo, UsesTheDamageOfTheMomentOfTheBlast) {
    test::PlayerWorld w;
    test::PlayerRig rig(w);
    Enemy& target = w.enemy("Target", {0, 0, 3});
    SceneObject& g = w.make("Grenade");
    auto& ammo = g.addComponent<GrenadeLauncherAmmo>();
    ammo.delay = 0.5f;
    w.frames(1);
    float launcherDamage = rig.manager->Damagedeal;
    // Fire2 changes weapon while the 0.5 s fuse burns; the 32 frames in total come to 0.64 s, past
    // its end.
    w.press("Fire2");
    w.frames(1);
    EXPECT_NE(rig.manager->Damagedeal, launcherDamage);
    w.frames(30);
    ASSERT_TRUE(ammo.hasExploded);
    EXPECT_FLOAT_EQ(target.CurrentHp, 100 - rig.manager->Damagedeal) << "the rifle's damage, switched to meanwhile";
}

TEST(GrenadeLauncherAmmo, PushesTheBodiesAroundItOutwards) {
    Blast b;
    SceneObject& crate = b.make("Crate");
    crate.transform().setPosition({2, 0, 0});
    crate.addComponent<SphereCollider>().setRadius(0.5f);
    auto& body = crate.addComponent<Rigidbody>();
    body.setUseGravity(false);
    b.grenade(0);
    // Frame 1 sets off the zero fuse and the second lets the push show in the velocity. The crate
    // lies along x without gravity, so no vertical speed is expected.
    b.frames(2);
    EXPECT_GT(body.velocity().x, 0);
    EXPECT_NEAR(body.velocity().y, 0, 1e-4f);
}

TEST(GrenadeLauncherAmmo, WithoutAPlayerTheBlastOnlyPushes) {
    test::PlayerWorld w;
    Enemy& target = w.enemy("Target", {0, 0, 2});
    auto& ammo = w.make("Grenade").addComponent<GrenadeLauncherAmmo>();
    ammo.delay = 0;
    // Damage comes from the player's manager; without one the explosion still runs but the enemy
    // keeps its 100.
    w.frames(1);
    EXPECT_TRUE(ammo.hasExploded);
    EXPECT_FLOAT_EQ(target.CurrentHp, 100);
}

}  // namespace
}  // namespace dm
