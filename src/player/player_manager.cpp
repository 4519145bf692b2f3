// PlayerManager: stats at start, damage and its protection, pick-ups, hazards and
// the death payout.
#include "player/player_manager.hpp"

#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/material.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "player/gun.hpp"
#include "services/gpgs_ids.hpp"
#include "services/service_reports.hpp"
#include "state/products.hpp"
#include "state/scene_layout.hpp"

#include <string>

namespace dm {

namespace {

constexpr double kHitProtection = 0.2;
constexpr float kPickupRemoval = 0.5f;
constexpr int kDefeatPay = 100;
// Health pick-ups test absolute health, not a share of MaxHP.
constexpr float kSmallHeal = 20;
constexpr float kSmallHealBelow = 80;
constexpr float kFullHealBelow = 100;

void switchOn(const Ref<SceneObject>& target) {
    if (SceneObject* o = target.get()) o->setActive(true);
}

}  // namespace

void PlayerManager::start() {
    immune = false;
    currency = 0;
    AttackSpeed = 0;
    const PrefStore& store = prefs();
    float stat = static_cast<float>(store.getInt("statlevel1")) * store.getFloat("statmodif1");
    Damagedeal = stat;
    AttackRange = 0;
    weaponmodels = 0;
    MaxHP = CurrentHp = stat * 3 + 100;
    rigidbody = object().getComponent<Rigidbody>();
    auto index = static_cast<std::size_t>(currentlyEquiped);
    if (currentlyEquiped >= 0 && index < gunlist.size() && gunlist[index])
        gunlist[index]->OnEquip(object());
    else
        log("PlayerManager: no weapon at index " + std::to_string(currentlyEquiped) + " to equip");
}

void PlayerManager::damager(int damgeno) {
    if (immune) return;
    int spread = random().range(damgeno - 3, damgeno + 3);
    startRoutine(HitEffect());
    // Small hits land exactly; larger ones spread from three below to two above.
    int taken = damgeno <= 5 ? damgeno : spread;
    CurrentHp -= static_cast<float>(taken);
    refreshHpBar();
    if (CurrentHp <= 0) die();
}

Routine PlayerManager::HitEffect() {
    immune = true;
    if (hiteffect) world().instantiate(*hiteffect.target, &object());
    co_await seconds(kHitProtection);
    immune = false;
}

void PlayerManager::onCollisionEnter(const Collision& collision) {
    if (collision.object) touched(*collision.object);
}

void PlayerManager::touched(SceneObject& other) {
    if (other.compareTag("death")) die();
    if (other.compareTag("healthUp")) takeHealth(other);
    if (other.compareTag("currency")) takeCurrency(other);
    if (other.compareTag("sniperAmmo")) takeAmmo(other, Products::SniperAmmo, Products::SniperAmmomax);
    if (other.compareTag("grenadeAmmo")) takeAmmo(other, Products::GrenadeAmmo, Products::GrenadeAmmomax);
}

void PlayerManager::takeHealth(SceneObject& pickup) {
    if (CurrentHp <= kSmallHealBelow) {
        switchOn(hppickeffect);
        CurrentHp += kSmallHeal;
        refreshHpBar();
    } else if (CurrentHp < kFullHealBelow) {
        switchOn(hppickeffect);
        CurrentHp = MaxHP;
        if (Image* bar = hpbar.get()) bar->setFillAmount(1);
    } else {
        return;  // healthy enough: the pick-up waits for later
    }
    destroy(pickup, kPickupRemoval);
}

void PlayerManager::takeCurrency(SceneObject& pickup) {
    switchOn(pickupeffect);
    currency += random().range(70, 100);
    destroy(pickup, kPickupRemoval);
}

void PlayerManager::takeAmmo(SceneObject& pickup, int& count, int max) {
    switchOn(pickupeffect);
    if (count >= max) return;  // full: the pick-up stays
    count += 1;
    Products::saveCounters(world());
    destroy(pickup, kPickupRemoval);
}

void PlayerManager::refreshHpBar() {
    if (Image* bar = hpbar.get()) bar->setFillAmount(CurrentHp / MaxHP);
}

void PlayerManager::die() {
    if (Animator* torso = rbtorso.get()) torso->setBool("Death", true);
    deathseq();
}

// Once per life: later hits still cost health but pay nothing more.
void PlayerManager::deathseq() {
    if (deathSeqRan_) return;
    deathSeqRan_ = true;
    reportProgress(world(), GPGSIds::achievement_its_ok, 100.0);
    reportIncrement(world(), GPGSIds::achievement_get_better_in_game, 1);
    reportIncrement(world(), GPGSIds::achievement_star_roller, 1);
    requireRef(blur, *this, "PlayerManager", "blur").setActive(true);
    SceneObject& screen = requireRef(defeatscreen, *this, "PlayerManager", "defeatscreen");
    screen.setActive(true);
    int earned = currency + kDefeatPay;
    requireComponent<Text>(screen.child(6).child(0), "PlayerManager", "Text").text = std::to_string(earned);
    Products::IntergalacticCurrency += earned;
    Products::saveCounters(world());
}

std::string PlayerManager::validate() const {
    if (gunlist.empty()) return {};
    if (currentlyEquiped < 0 || static_cast<std::size_t>(currentlyEquiped) >= gunlist.size())
        return "currentlyEquiped " + std::to_string(currentlyEquiped) + " is not an index of gunlist (" +
               std::to_string(gunlist.size()) + " weapons)";
    for (std::size_t i = 0; i < gunlist.size(); ++i)
        if (!gunlist[i]) return "gunlist entry " + std::to_string(i) + " names no weapon";
    return {};
}

void PlayerManager::describe(Fields& f) {
    f.field("crosshairList", crosshairList);
    f.field("rbtorso", rbtorso);
    f.field("rblegs", rblegs);
    f.field("gunlist", gunlist);
    f.field("gravity", gravity);
    f.field("maxVelocityChange", maxVelocityChange);
    f.field("canJump", canJump);
    f.field("jumpHeight", jumpHeight);
    f.field("MaxHP", MaxHP);
    f.field("AttackSpeed", AttackSpeed);
    f.field("Damagedeal", Damagedeal);
    f.field("AttackRange", AttackRange);
    f.field("weaponmodels", weaponmodels);
    f.field("CurrentHp", CurrentHp);
    f.field("currentlyEquiped", currentlyEquiped);
    f.field("immune", immune);
    f.field("mouseSensitivity", mouseSensitivity);
    f.field("centerPoint", centerPoint);
    f.field("farpointcamera", farpointcamera);
    f.field("hppickeffect", hppickeffect);
    f.field("pickupeffect", pickupeffect);
    f.field("hiteffect", hiteffect);
    f.field("shooteffectposition", shooteffectposition);
    f.field("shooteffectPistol", shooteffectPistol);
    f.field("shooteffectRifle", shooteffectRifle);
    f.field("shooteffectSniper", shooteffectSniper);
    f.field("soundgrenadelauncher", soundgrenadelauncher);
    f.field("footstep", footstep);
    f.field("hpbar", hpbar);
    f.field("blur", blur);
    f.field("defeatscreen", defeatscreen);
    f.field("Specialweaponpanel", Specialweaponpanel);
    f.field("Currammo", Currammo);
    f.field("snpammo", snpammo);
    f.field("gmammo", gmammo);
    f.field("riflepanel", riflepanel);
    f.field("riflefiller", riflefiller);
    f.field("Announcer", Announcer);
    f.field("currentMaterial", currentMaterial);
}

}  // namespace dm
