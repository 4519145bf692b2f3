// The player's bullets: playersbullet1 aims itself at the projectile muzzle, the
// sniper bullet keeps its muzzle speed and hurts every enemy it touches.
#include "projectiles/playersbullet1.hpp"
#include "projectiles/sniper_bullet_p_f.hpp"

#include "game/game_registry.hpp"
#include "platform/physics/collision.hpp"
#include "support/program.hpp"
#include "player/player_rig.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

TEST(Playersbullet1, FliesAtFiftyTowardsTheProjectileMuzzle) {
    struct Case {
        Vec3 from;
        // The offset to the muzzle scaled to length 50: from (3, 5.5, 1) it is (-3, -4, 0), 5
        // long, so times 10 gives (-30, -40, 0). A shot made at the muzzle has no direction and
        // must end up with zero speed.
        Vec3 velocity;
    };
    // The rig's muzzle stands at (0, 1.5, 1).
    for (Case c : {Case{{0, 1.5f, 11}, {0, 0, -50}}, Case{{3, 5.5f, 1}, {-30, -40, 0}}, Case{{0, 1.5f, 1}, {0, 0, 0}}}) {
        test::PlayerWorld w;
        test::PlayerRig rig(w);
        SceneObject& shot = w.make("Shot");
        shot.transform().setPosition(c.from);
        auto& body = shot.addComponent<Rigidbody>();
        body.setUseGravity(false);
        shot.addComponent<playersbullet1>().rb = &body;
        w.frames(1);
        SCOPED_TRACE(c.from.x);
        EXPECT_NEAR(body.velocity().x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(body.velocity().y, c.velocity.y, 1e-3f);
        EXPECT_NEAR(body.velocity().z, c.velocity.z, 1e-3f);
    }
}

struct Sniper : test::PlayerWorld {
    Sniper() {
        rig.manager->currentlyEquiped = 2;
        // Runs when a bullet is made, after this constructor, and reads speed from the fixture at
        // that moment; the captured pointer needs the fixture to stay alive and in place.
        bulletTemplate.extra = [this](SceneObject& o) {
            o.setLayer(10);
            o.addComponent<SphereCollider>().setRadius(0.05f);
            auto& body = o.addComponent<Rigidbody>();
            body.setUseGravity(false);
            o.addComponent<SniperBulletPF>().bulletSpeed = speed;
        };
        rig.sniper.typeOfAmmo = TemplateRef{&bulletTemplate};
        // No push by default, so the flight speed comes from bulletSpeed alone.
        rig.sniper.projectileForce = 0;
    }
    test::PlayerRig rig{*this};
    test::MadeTemplate bulletTemplate{"SniperShot"};
    float speed = 100;
};

TEST(SniperBulletPF, TakesItsMuzzleSpeedOnCreationBeforeThePush) {
    for (float push : {0.0f, 40.0f}) {
        Sniper s;
        s.rig.sniper.projectileForce = push;
        // Turned a quarter about y, the muzzle faces +x while the player still faces +z. The
        // muzzle speed then shows in x and the push in z, where 40 * 0.02 gives 0.8.
        s.rig.muzzle->transform().setRotation(euler({0, 90, 0}));
        s.frames(1);
        s.hold("Fire1");
        s.frames(1);
        auto* bullet = s.world.findByPath("SniperShot")->getComponent<SniperBulletPF>();
        EXPECT_EQ(bullet->playerManager.get(), s.rig.manager);
        Vec3 v = bullet->rigidbody->velocity();
        SCOPED_TRACE(push);
        EXPECT_NEAR(v.x, 100, 1e-2f) << "along the muzzle's forward axis";
        EXPECT_NEAR(v.z, push * 0.02f, 1e-2f) << "the push along the player's forward axis on top";
    }
}

TEST(SniperBulletPF, EveryContactWithAnEnemyDealsTheDamageOfThatMoment) {
    Sniper s;
    Enemy& target = s.enemy("Target", {0, 1.5f, 20});
    target.object().setLayer(9);
    s.box("Wall", "Untagged", {0, 1.5f, -20}, {4, 4, 1});
    s.frames(1);
    s.rig.manager->Damagedeal = 30;
    auto* bullet = &s.world.instantiate(s.bulletTemplate, {0, 1.5f, 10}, Quat{1, 0, 0, 0});
    // At 100 units a second the 10 units to the target take 0.1 s, or five frames, so fifteen
    // leave room for the hit.
    s.frames(15);
    EXPECT_FLOAT_EQ(target.CurrentHp, 70) << "hit by the flight";
    s.rig.manager->Damagedeal = 12;
    // Handed to the handler directly, to repeat the contact without a second flight: 70 - 12 = 58.
    Collision again;
    again.object = &target.object();
    bullet->getComponent<SniperBulletPF>()->onCollisionEnter(again);
    EXPECT_FLOAT_EQ(target.CurrentHp, 58) << "a second touch hurts again, with the damage of now";
    Collision wall;
    wall.object = s.world.findByPath("Wall");
    bullet->getComponent<SniperBulletPF>()->onCollisionEnter(wall);
    EXPECT_FLOAT_EQ(target.CurrentHp, 58);
    EXPECT_NE(s.world.findByPath("SniperShot"), nullptr) << "the bullet does not remove itself";
}

TEST(SniperBulletPF, MuzzleSpeedOutsideItsRangeIsBadContent) {
    SniperBulletPF b;
    for (float speed : {-1.0f, 200.5f}) {
        b.bulletSpeed = speed;
        EXPECT_FALSE(b.validate().empty()) << speed;
    }
    // The upper limit itself is accepted; 200.5 above is just past it.
    b.bulletSpeed = 200;
    EXPECT_TRUE(b.validate().empty());
}

// Nothing in the bullets' own rules removes them; their templates do, so a held
// trigger cannot pile them up.
TEST(PlayerBullets, TheShippedTemplatesRemoveTheirShotsAfterFiveSeconds) {
    ComponentRegistry registry;
    // Both sets of components go into the registry before the directory is loaded, and content
    // sits outside the loop because the templates found in it are used there.
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    Content content(registry);
    content.loadDirectory(test::sourceContent());
    for (const char* name : {"SniperBullet", "PlayerBullet1"}) {
        SCOPED_TRACE(name);
        test::PlayerWorld w;
        test::PlayerRig rig(w);
        TemplateRef shot = content.findTemplate(name);
        ASSERT_TRUE(shot);
        w.world.instantiate(*shot.target, {0, 30, 0}, Quat{1, 0, 0, 0});
        // 245 frames are 4.9 s and ten more make 5.1 s, either side of the five seconds. At 30
        // units up the shot starts well clear of the player.
        w.frames(245);
        EXPECT_NE(w.world.findByPath(name), nullptr);
        w.frames(10);
        EXPECT_EQ(w.world.findByPath(name), nullptr);
    }
}

}  // namespace
}  // namespace dm
