// The content names of the camera, environment, alternative and legacy player types.
#include "game/environment_registry.hpp"

#include "cameras/camera_collision.hpp"
#include "cameras/camera_direction.hpp"
#include "cameras/camera_follow.hpp"
#include "cameras/camera_pot_fix.hpp"
#include "cameras/look_camera.hpp"
#include "environment/animator_begin.hpp"
#include "environment/destructable_switch.hpp"
#include "environment/doorlock.hpp"
#include "environment/doors.hpp"
#include "environment/effect.hpp"
#include "environment/fire_trap_damage.hpp"
#include "environment/invi_collider_trigger.hpp"
#include "environment/laser_trap.hpp"
#include "environment/platform_move.hpp"
#include "environment/platfromstick.hpp"
#include "environment/sprite_sheet.hpp"
#include "environment/stair_enabler.hpp"
#include "player/oldplayercontroller.hpp"
#include "player/player_controller_x.hpp"
#include "player/player_insta.hpp"
#include "player/right_arm_flamethrower.hpp"
#include "player/shoot_new.hpp"
#include "projectiles/playersbullet.hpp"

namespace dm {

namespace {

// Pairs content type names with C++ component types in three file-local groups, which the one
// public function runs in turn on the caller's registry. Each add call ties a class to the string
// content uses for it, and op hangs a named operation on the type just added. No state is kept
// here, so the strings are the whole contract: a class can be renamed in C++ as long as its string
// stays.
void registerCameras(ComponentRegistry& registry) {
    registry.add<CameraFollow>("CameraFollow");
    registry.add<CameraCollision>("CameraCollision");
    registry.add<CameraDirection>("CameraDirection");
    // The string is the name content binds and the member pointer is what runs, so the two can
    // change independently.
    registry.add<cameraPotFix>("cameraPotFix").op("Refresh", &cameraPotFix::Refresh);
    registry.add<LookCamera>("LookCamera");
}

void registerLevelEnvironment(ComponentRegistry& registry) {
    // The one type in this group with an operation; content can name the others but is given
    // nothing here to call on them.
    registry.add<Doors>("Doors").op("opendoors", &Doors::opendoors);
    registry.add<doorlock>("doorlock");
    registry.add<DestructableSwitch>("DestructableSwitch");
    registry.add<LaserTrap>("LaserTrap");
    registry.add<FireTrapDamage>("FireTrapDamage");
    registry.add<InviColliderTrigger>("InviColliderTrigger");
    registry.add<PlatformMove>("PlatformMove");
    // Names match letter for letter, spelling and case included. Correcting this string would cut
    // off content that uses the present one.
    registry.add<platfromstick>("platfromstick");
    registry.add<StairEnabler>("StairEnabler");
    registry.add<AnimatorBegin>("AnimatorBegin");
    registry.add<Effect>("Effect");
    registry.add<sprite_sheet>("sprite_sheet");
}

void registerOtherControllers(ComponentRegistry& registry) {
    registry.add<ShootNew>("ShootNew");
    // Not the same type as playersbullet1, which registerWeaponComponents adds under a name one
    // character longer.
    registry.add<playersbullet>("playersbullet");
    registry.add<Oldplayercontroller>("Oldplayercontroller");
    registry.add<PlayerControllerX>("PlayerControllerX");
    registry.add<PlayerInsta>("PlayerInsta");
    registry.add<RightArmFlamethrower>("RightArmFlamethrower");
}

}  // namespace

void registerEnvironmentComponents(ComponentRegistry& registry) {
    registerCameras(registry);
    registerLevelEnvironment(registry);
    registerOtherControllers(registry);
}

}  // namespace dm
