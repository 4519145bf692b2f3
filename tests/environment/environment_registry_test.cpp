// The content names of the cameras, the level environment and the other player
// controllers, and the shipped bullet template of the alternative controller.
#include "game/game_registry.hpp"
#include "platform/engine.hpp"
#include "platform/physics/rigidbody.hpp"
#include "projectiles/playersbullet.hpp"
#include "support/program.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

TEST(EnvironmentRegistry, EveryTypeIsKnownToContentByItsOwnName) {
    ComponentRegistry registry;
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    // Content refers to components by these strings, so they must match the registered spelling
    // exactly, capitals included. A lookup that finds nothing returns null.
    for (const char* name : {"CameraFollow", "CameraCollision", "CameraDirection", "cameraPotFix", "LookCamera",
                             "Doors", "doorlock", "DestructableSwitch", "LaserTrap", "FireTrapDamage",
                             "InviColliderTrigger", "PlatformMove", "platfromstick", "StairEnabler", "AnimatorBegin",
                             "Effect", "sprite_sheet", "ShootNew", "playersbullet", "Oldplayercontroller",
                             "PlayerControllerX", "PlayerInsta", "RightArmFlamethrower"})
        EXPECT_NE(registry.find(name), nullptr) << name;
    // Operations are looked up by name as well, so renaming one of these methods would break
    // content that calls it.
    EXPECT_TRUE(registry.find("Doors")->operations.contains("opendoors"));
    EXPECT_TRUE(registry.find("cameraPotFix")->operations.contains("Refresh"));
}

TEST(EnvironmentRegistry, TheShippedPlayersBulletIsWiredAndRemovesItselfAfterThreeSeconds) {
    ComponentRegistry registry;
    registerPlatformComponents(registry);
    registerGameComponents(registry);
    Content content(registry);
    // Both sets of components are registered before this load, because the templates name them.
    content.loadDirectory(test::sourceContent());
    TemplateRef bulletTemplate = content.findTemplate("PlayersBullet");
    // The template is checked before it is dereferenced below, so missing content ends the test
    // here.
    ASSERT_TRUE(bulletTemplate);
    test::TestWorld w(content.settings());
    Ref<SceneObject> bullet = w.world.instantiate(*bulletTemplate.target, {0, 1, 0}, identityQuat);
    auto* shot = bullet->getComponent<playersbullet>();
    ASSERT_NE(shot, nullptr);
    // The body reference must have been filled from the template, as the test does not set it.
    EXPECT_TRUE(shot->rb);
    // The two runs end at 2.9 s and 3.1 s, one on each side of the three-second lifetime.
    w.run(2.9);
    EXPECT_TRUE(bullet);
    w.run(0.2);
    EXPECT_FALSE(bullet) << "fired shots cannot pile up";
}

}  // namespace
}  // namespace dm
