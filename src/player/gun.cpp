// Gun: equipping and unequipping move the weapon's numbers on and off the player.
#include "player/gun.hpp"

#include "player/player_manager.hpp"
#include "platform/core/scene_object.hpp"

#include <stdexcept>

namespace dm {

namespace {

PlayerManager& playerOf(SceneObject& playerController) {
    auto* player = playerController.getComponent<PlayerManager>();
    if (!player) throw std::logic_error("Gun: '" + playerController.path() + "' has no PlayerManager");
    return *player;
}

}  // namespace

void Gun::OnEquip(SceneObject& playerController) {
    PlayerManager& player = playerOf(playerController);
    player.AttackRange += weaponrange;
    player.Damagedeal += weaponpower;
    player.AttackSpeed += weaponspeed;
    player.weaponmodels = weaponmodel;
}

void Gun::OnUequip(SceneObject& playerController) {
    PlayerManager& player = playerOf(playerController);
    player.AttackRange -= weaponrange;
    player.Damagedeal -= weaponpower;
    player.AttackSpeed -= weaponspeed;
    player.weaponmodels = weaponmodel;
}

void Gun::describe(Fields& f) {
    f.field("impactEffect", impactEffect);
    f.field("model", model);
    f.field("typeOfAmmo", typeOfAmmo);
    f.field("weaponpower", weaponpower);
    f.field("weaponspeed", weaponspeed);
    f.field("weaponrange", weaponrange);
    f.field("crosshair", crosshair);
    f.field("weaponmodel", weaponmodel);
    f.field("projectileForce", projectileForce);
}

}  // namespace dm
