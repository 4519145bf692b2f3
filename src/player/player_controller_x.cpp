// PlayerControllerX: the current health of the stat set is not copied.
#include "player/player_controller_x.hpp"

#include "platform/core/scene_object.hpp"
#include "player/base_stats.hpp"
#include "player/gun.hpp"

namespace dm {

void PlayerControllerX::start() {
    const BaseStats* s = stats.get();
    if (!s) {
        log("PlayerControllerX on '" + object().path() + "': no stats to copy");
        return;
    }
    MaxHP = s->maxhp;
    AttackSpeed = s->attackspeed;
    AttackRange = s->attackrange;
    MoveSpeed = s->movespeed;
    Damagedeal = s->damagedeal;
}

// The fire button is read and nothing comes of it: firing was never wired here.
void PlayerControllerX::fixedUpdate() { (void)input().getButton("Fire1"); }

void PlayerControllerX::describe(Fields& f) {
    f.field("stats", stats);
    f.field("gunlist", gunlist);
    f.field("currentlyEquiped", currentlyEquiped);
    f.field("CurrentHp", CurrentHp);
}

}  // namespace dm
