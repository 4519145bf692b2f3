// PlayerManager: stats at start, damage and its protection, pick-ups, hazards, the
// death payout, movement and aiming, and the weapons' switching and firing rules.
#include "player/player_manager.hpp"

#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/material.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "player/anouncer.hpp"
#include "player/gun.hpp"
#include "player/velocity_change.hpp"
#include "services/gpgs_ids.hpp"
#include "services/service_reports.hpp"
#include "state/products.hpp"
#include "state/scene_layout.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace dm {

namespace {

// Runs the player through two ticks and the contact callbacks. The frame tick only switches
// weapons, while the physics tick fires, then aims and moves, then cools the rifle. Contacts
// ground the player, hand out pick-ups or kill, and damager takes health; both ways of dying meet
// in die, whose payout runs once. Firing is gated by attackCooldown, which a delayed call reopens
// AttackSpeed seconds later. currentlyEquiped ties the weapon code together: it indexes gunlist
// and is compared with the Weapon values, so the list must keep that order. Ammo and earnings live
// in Products and are saved after each change made here.
constexpr double kHitProtection = 0.2;
constexpr float kPickupRemoval = 0.5f;
constexpr int kDefeatPay = 100;
// Health pick-ups test absolute health, not a share of MaxHP.
constexpr float kSmallHeal = 20;
constexpr float kSmallHealBelow = 80;
constexpr float kFullHealBelow = 100;

// These values are positions in gunlist, so reordering that list would give a weapon another one's
// firing rule and panel.
enum Weapon { kPistol = 0, kRifle = 1, kSniper = 2, kGrenadeLauncher = 3 };
// With a physics step of 0.02 s a shot adds 2 * 0.02 = 0.04 to the fill, so about 25 shots without
// a pause fill an empty bar.
constexpr float kHeatPerStep = 2;      // times the physics step, per rifle shot
// This amounts to 0.1 of the bar per second, so falling from a full bar to the 0.6 that unblocks
// the rifle takes about 4 seconds with the trigger released.
constexpr float kCoolingPerStep = 0.1f;  // times the physics step, trigger released
constexpr float kRifleUnblocks = 0.6f;
constexpr double kSwapAnimation = 0.2;
constexpr float kAnnouncement = 3;
constexpr int kHands = 1;  // child of the upper body holding the hand models

// An unset reference is skipped, so the scene may leave optional effects out.
void switchOn(const Ref<SceneObject>& target) {
    if (SceneObject* o = target.get()) o->setActive(true);
}

void setActiveIf(const Ref<SceneObject>& target, bool active) {
    if (SceneObject* o = target.get()) o->setActive(active);
}

void setBoolOn(const Ref<Animator>& animator, const char* name, bool value) {
    if (Animator* a = animator.get()) a->setBool(name, value);
}

bool standsOn(const SceneObject& surface) { return surface.compareTag("ground") || surface.compareTag("platform"); }

}  // namespace

// The stats are reset before OnEquip runs, so whatever the weapon writes to the player on being
// equipped is not wiped afterwards. Clearing the static currency here starts each level's earnings
// from zero.
void PlayerManager::start() {
    immune = false;
    currency = 0;
    AttackSpeed = 0;
    const PrefStore& store = prefs();
    // Level times modifier feeds both damage and health: level 4 with modifier 2.5 gives 10, so
    // Damagedeal becomes 10 and MaxHP 10 * 3 + 100 = 130.
    float stat = static_cast<float>(store.getInt("statlevel1")) * store.getFloat("statmodif1");
    Damagedeal = stat;
    AttackRange = 0;
    weaponmodels = 0;
    MaxHP = CurrentHp = stat * 3 + 100;
    rigidbody = object().getComponent<Rigidbody>();
    auto index = static_cast<std::size_t>(currentlyEquiped);
    // The sign is tested on the int, because a negative index turns into a huge number once cast
    // to size_t.
    if (currentlyEquiped >= 0 && index < gunlist.size() && gunlist[index])
        gunlist[index]->OnEquip(object());
    else
        log("PlayerManager: no weapon at index " + std::to_string(currentlyEquiped) + " to equip");
}

// A hit during the protection is dropped whole: no health loss, no rumble, no trace.
void PlayerManager::damager(int damgeno) {
    if (immune) return;
    // Drawn for small hits too, where the result goes unused. A hit of 10 takes 7 to 12 health,
    // one of 5 takes exactly 5.
    int spread = random().range(damgeno - 3, damgeno + 3);
    startRoutine(HitEffect());
    // Small hits land exactly; larger ones spread from three below to two above.
    int taken = damgeno <= 5 ? damgeno : spread;
    CurrentHp -= static_cast<float>(taken);
    input().requestRumble();
    traceEvent("damage", {{"amount", taken}, {"health", CurrentHp}});
    refreshHpBar();
    if (CurrentHp <= 0) die();
}

// The flag set here is what damager tests, so the protection lasts kHitProtection seconds from the
// accepted hit. The effect is made a child of the player and moves along with it.
Routine PlayerManager::HitEffect() {
    immune = true;
    if (hiteffect) world().instantiate(*hiteffect.target, &object());
    co_await seconds(kHitProtection);
    immune = false;
}

void PlayerManager::onCollisionEnter(const Collision& collision) {
    if (collision.object) touched(*collision.object);
}

// The tests are independent of each other. A "death" surface kills without going through damager,
// so neither the hit protection nor the remaining health matters.
void PlayerManager::touched(SceneObject& other) {
    if (other.compareTag("death")) die();
    if (other.compareTag("healthUp")) takeHealth(other);
    if (other.compareTag("currency")) takeCurrency(other);
    if (other.compareTag("sniperAmmo")) takeAmmo(other, Products::SniperAmmo, Products::SniperAmmomax);
    if (other.compareTag("grenadeAmmo")) takeAmmo(other, Products::GrenadeAmmo, Products::GrenadeAmmomax);
}

// With MaxHP at 130, health 80 becomes 100, health 90 jumps to 130, and health 100 or more leaves
// the pick-up in place.
void PlayerManager::takeHealth(SceneObject& pickup) {
    if (CurrentHp <= kSmallHealBelow) {
        switchOn(hppickeffect);
        CurrentHp += kSmallHeal;
        traceEvent("pickup", {{"kind", "health"}, {"amount", kSmallHeal}});
        refreshHpBar();
    } else if (CurrentHp < kFullHealBelow) {
        switchOn(hppickeffect);
        // Traced before the assignment below, since the amount healed is the gap that the
        // assignment closes.
        traceEvent("pickup", {{"kind", "health"}, {"amount", MaxHP - CurrentHp}});
        CurrentHp = MaxHP;
        if (Image* bar = hpbar.get()) bar->setFillAmount(1);
    } else {
        return;  // healthy enough: the pick-up waits for later
    }
    destroy(pickup, kPickupRemoval);
}

// The amount goes to the level's own currency, not to the saved total; deathseq adds it there on
// death.
void PlayerManager::takeCurrency(SceneObject& pickup) {
    switchOn(pickupeffect);
    int found = random().range(70, 100);
    currency += found;
    traceEvent("pickup", {{"kind", "currency"}, {"amount", found}});
    destroy(pickup, kPickupRemoval);
}

// count must be the Products counter itself, passed by reference: saveCounters receives only the
// world, so raising a copy would save nothing. The pick-up effect shows even when the ammo is
// full.
void PlayerManager::takeAmmo(SceneObject& pickup, int& count, int max) {
    switchOn(pickupeffect);
    if (count >= max) return;  // full: the pick-up stays
    count += 1;
    traceEvent("pickup", {{"kind", pickup.tag()}, {"amount", 1}});
    Products::saveCounters(world());
    destroy(pickup, kPickupRemoval);
}

void PlayerManager::refreshHpBar() {
    // The bar takes a share of MaxHP: 65 of 130 fills half of it.
    if (Image* bar = hpbar.get()) bar->setFillAmount(CurrentHp / MaxHP);
}

// Reached from damager and from a "death" contact, possibly many times; the guard in deathseq
// keeps the payout single.
void PlayerManager::die() {
    if (Animator* torso = rbtorso.get()) torso->setBool("Death", true);
    deathseq();
}

// Once per life: later hits still cost health but pay nothing more.
void PlayerManager::deathseq() {
    if (deathSeqRan_) return;
    // Set before any of the work below, so a further call to die finds the sequence already taken.
    deathSeqRan_ = true;
    traceEvent("death", {{"health", CurrentHp}});
    reportProgress(world(), GPGSIds::achievement_its_ok, 100.0);
    reportIncrement(world(), GPGSIds::achievement_get_better_in_game, 1);
    reportIncrement(world(), GPGSIds::achievement_star_roller, 1);
    requireRef(blur, *this, "PlayerManager", "blur").setActive(true);
    SceneObject& screen = requireRef(defeatscreen, *this, "PlayerManager", "defeatscreen");
    screen.setActive(true);
    // With 85 collected in the level the player earns 85 + 100 = 185, the sum shown on the screen
    // and added to the saved total.
    int earned = currency + kDefeatPay;
    traceEvent("defeat", {{"earned", earned}});
    requireComponent<Text>(screen.child(6).child(0), "PlayerManager", "Text").text = std::to_string(earned);
    Products::IntergalacticCurrency += earned;
    Products::saveCounters(world());
}

// --- movement and aiming ----------------------------------------------------------

void PlayerManager::fixedUpdate() {
    // Firing comes before this step's turning and before grounded is cleared. Cooling comes last
    // and does nothing to the fill while the trigger is held.
    ShootingControls();
    PlayerControls();
    coolRifle();
}

void PlayerManager::onCollisionStay(const Collision& collision) {
    if (collision.object && standsOn(*collision.object)) grounded = true;
}

// Aiming must come first, because MovementSpeed turns the stick by the body's new rotation.
// MovementInput then fills in the velocity that JumpInput needs, and both rely on the rigidbody
// check made here.
void PlayerManager::PlayerControls() {
    CameraControll();
    Vec3 target = MovementSpeed();
    WalkingAnimations();
    Vec3 velocity{0, 0, 0};
    Vec3 change{0, 0, 0};
    if (Rigidbody* body = rigidbody.get()) {
        MovementInput(target, velocity, change);
        JumpInput(velocity);
        // Scaling by mass makes the fall independent of it: gravity 10 on mass 2 is a force of 20,
        // which still accelerates by 10.
        body->addForce({0, -gravity * body->mass(), 0}, ForceMode::Force);
    }
    // Cleared after the footsteps and the jump have read it. onCollisionStay must set it again for
    // the next step, so leaving the ground ends the grounded state by itself.
    grounded = false;
}

// The body turns towards the far point projected onto height 0 (not the player's
// own height), the upper body straight at it.
void PlayerManager::CameraControll() {
    SceneObject* far = farpointcamera.get();
    if (!far) return;
    Vec3 point = far->transform().position();
    transform().lookAt({point.x, 0, point.z});
    // The upper body is aimed after its parent, as turning the parent later would carry it off the
    // target.
    if (object().childCount() > 0) object().child(0).transform().lookAt(point);
}

// Not normalised: a diagonal stick moves faster than a straight one.
Vec3 PlayerManager::MovementSpeed() const {
    // The stick is in the player's own axes and the rotation turns it into world axes. At
    // Movespeed 10 a straight push asks for 10, a full diagonal for about 14.1.
    Vec3 stick{input().getAxis("Horizontal"), 0, input().getAxis("Vertical")};
    return transform().rotation() * stick * Movespeed;
}

void PlayerManager::WalkingAnimations() {
    bool walking = input().getAxis("Horizontal") != 0 || input().getAxis("Vertical") != 0;
    setBoolOn(rbtorso, "WalkAR", walking);
    setBoolOn(rblegs, "WalkAR", walking);
    // The footstep object is on only while walking on the ground, so a jump silences it even with
    // the stick held.
    setActiveIf(footstep, walking && grounded);
}

// Hands back the velocity from before the push, which JumpInput builds on. The caller must have
// checked that the rigidbody exists.
void PlayerManager::MovementInput(Vec3 targetVelocity, Vec3& velocity, Vec3& velocityChange) {
    Rigidbody& body = *rigidbody.get();
    velocity = body.velocity();
    velocityChange = clampedVelocityChange(targetVelocity, velocity, maxVelocityChange);
    body.addForce(velocityChange, ForceMode::VelocityChange);
}

// The horizontal change just applied still counts on top of the set velocity.
void PlayerManager::JumpInput(Vec3 velocity) {
    // The button is read as held, not as pressed, so keeping it down jumps again on the next
    // grounded step.
    if (!grounded || !canJump || !input().getButton("Jump")) return;
    rigidbody.get()->setVelocity({velocity.x, CalculateJumpVerticalSpeed(), velocity.z});
}

// This is the launch speed that rises to jumpHeight against gravity: height 6 and gravity 10 give
// the root of 120, about 10.95.
float PlayerManager::CalculateJumpVerticalSpeed() const { return std::sqrt(2 * jumpHeight * gravity); }

// --- weapon switch ------------------------------------------------------------------

void PlayerManager::update() { gunSwitcher(); }

// The press is read in the frame tick because it holds for a single frame, which a physics step
// could miss. currentlyEquiped is used as an index unchecked, relying on what validate demands.
void PlayerManager::gunSwitcher() {
    if (!input().getButtonDown("Fire2") || gunlist.empty()) return;
    setBoolOn(rbtorso, "SwapWeap", true);
    // Hidden before the weapons change hands and looked up again after OnEquip, so a weapon that
    // changes weaponmodels gets its own hand model shown.
    if (SceneObject* hand = handModel(weaponmodels)) hand->setActive(false);
    gunlist[static_cast<std::size_t>(currentlyEquiped)]->OnUequip(object());
    int last = static_cast<int>(gunlist.size()) - 1;
    // With four weapons the index runs 0, 1, 2, 3 and back to 0.
    currentlyEquiped = currentlyEquiped == last ? 0 : currentlyEquiped + 1;
    showPanels(currentlyEquiped);
    gunlist[static_cast<std::size_t>(currentlyEquiped)]->OnEquip(object());
    traceEvent("weapon", {{"index", currentlyEquiped}, {"weapon", weaponName()}});
    if (SceneObject* hand = handModel(weaponmodels)) hand->setActive(true);
    startRoutine(swapweapanim());
    if (Animator* torso = rbtorso.get()) torso->setInteger("weaponint", currentlyEquiped);
}

// The pistol turns every panel off; an index past the grenade launcher leaves the panels as they
// are.
void PlayerManager::showPanels(int index) {
    if (index > kGrenadeLauncher) return;
    setActiveIf(Specialweaponpanel, index == kSniper || index == kGrenadeLauncher);
    setActiveIf(snpammo, index == kSniper);
    setActiveIf(gmammo, index == kGrenadeLauncher);
    setActiveIf(riflepanel, index == kRifle);
    if (index == kSniper) showAmmo(Products::SniperAmmo, Products::SniperAmmomax);
    if (index == kGrenadeLauncher) showAmmo(Products::GrenadeAmmo, Products::GrenadeAmmomax);
}

// Walks player, child 0, child 1, then the model index, and gives null as soon as a level is
// missing, which callers take as nothing to show or hide.
SceneObject* PlayerManager::handModel(int index) const {
    if (object().childCount() == 0) return nullptr;
    SceneObject& body = object().child(0);
    if (body.childCount() <= kHands) return nullptr;
    SceneObject& hands = body.child(kHands);
    if (index < 0 || index >= hands.childCount()) return nullptr;
    return &hands.child(index);
}

// Lowers the flag that gunSwitcher raised, once the swap has had time to play.
Routine PlayerManager::swapweapanim() {
    co_await seconds(kSwapAnimation);
    setBoolOn(rbtorso, "SwapWeap", false);
}

void PlayerManager::showAmmo(int count, int max) {
    if (Text* text = Currammo.get()) text->text = std::to_string(count) + "/" + std::to_string(max);
}

// --- firing -------------------------------------------------------------------------

void PlayerManager::ShootingControls() {
    // A negative attackCooldown means the gate is closed; the initial 0 and the later 1 both count
    // as open. In the step after a shot the closed gate already lowers ShootAR.
    if (!input().getButton("Fire1") || attackCooldown < 0) {
        setShootAR(false);
        return;
    }
    attackCooldown = -1;
    switch (currentlyEquiped) {
        case kPistol:
            muzzleEffect(shooteffectPistol);
            Shoot_Gun();
            traceEvent("shot", {{"weapon", weaponName()}});
            break;
        case kRifle: fireRifle(); break;
        case kSniper: fireSniper(); break;
        case kGrenadeLauncher: fireGrenade(); break;
        default: break;
    }
    // Runs even when the rifle was blocked or the ammo was out, otherwise the gate would stay
    // closed for good. It also spaces out the repeated announcements.
    shootburst();
}

// The heat has no counter of its own: it is the fill of riflefiller. Without that image the rifle
// neither heats nor blocks.
void PlayerManager::fireRifle() {
    if (rifleblocker) return announce("Rifle Heat Capacity Reached!");
    muzzleEffect(shooteffectRifle);
    if (Image* heat = riflefiller.get()) {
        heat->setFillAmount(heat->fillAmount() + kHeatPerStep * time().fixedDeltaTime());
        // Once set, the block outlasts the full bar until coolRifle finds the fill down at 0.6, so
        // the rifle cannot stutter along at the limit.
        if (heat->fillAmount() == 1) rifleblocker = true;
    }
    Shoot_Gun();
    Image* heat = riflefiller.get();
    traceEvent("shot", {{"weapon", weaponName()}, {"heat", heat ? heat->fillAmount() : 0.0f}});
}

// The count drops after the shot, so the trace, the save and the panel all show what is left. With
// no ammo only the message appears.
void PlayerManager::fireSniper() {
    if (!HasAmmo(Products::SniperAmmo)) return announce("Ammo expended!");
    muzzleEffect(shooteffectSniper);
    Shoot_Gun();
    Products::SniperAmmo -= 1;
    traceEvent("shot", {{"weapon", weaponName()}, {"ammo", Products::SniperAmmo}});
    Products::saveCounters(world());
    showAmmo(Products::SniperAmmo, Products::SniperAmmomax);
    log("I shot with sniper");
}

void PlayerManager::fireGrenade() {
    if (!HasAmmo(Products::GrenadeAmmo)) return announce("Ammo expended!");
    // Stays on until shootburstEnd switches it off, so that the next shot can switch it on anew.
    switchOn(soundgrenadelauncher);
    Shoot_Gun();
    Products::GrenadeAmmo -= 1;
    traceEvent("shot", {{"weapon", weaponName()}, {"ammo", Products::GrenadeAmmo}});
    Products::saveCounters(world());
    showAmmo(Products::GrenadeAmmo, Products::GrenadeAmmomax);
    log("I shot with grenade launcher");
}

// Cools only while the rifle is equipped and the trigger released.
void PlayerManager::coolRifle() {
    Image* heat = riflefiller.get();
    if (!heat) return;
    if (currentlyEquiped == kRifle && !input().getButton("Fire1"))
        heat->setFillAmount(heat->fillAmount() - kCoolingPerStep * time().fixedDeltaTime());
    if (heat->fillAmount() <= kRifleUnblocks) rifleblocker = false;
}

void PlayerManager::Shoot_Gun() {
    // AttackSpeed is the time between shots, so the animation speed is its inverse: 0.25 seconds
    // plays at 4.
    if (Animator* torso = rbtorso.get()) torso->setFloat("AttackSpeed", 1 / AttackSpeed);
    setShootAR(true);
    auto index = static_cast<std::size_t>(currentlyEquiped);
    if (index < gunlist.size() && gunlist[index]) gunlist[index]->WeaponHit(object());
}

// The gate reopens AttackSpeed seconds of game time later. A delayed call rather
// than a routine: a shot then allocates nothing.
void PlayerManager::shootburst() { invoke("shootburst", AttackSpeed, [this] { shootburstEnd(); }); }

void PlayerManager::shootburstEnd() {
    attackCooldown = 1;
    // Done for whichever weapon is equipped by now, since a switch may have happened after the
    // shot.
    setActiveIf(soundgrenadelauncher, false);
    if (currentlyEquiped == kSniper || currentlyEquiped == kGrenadeLauncher) setShootAR(false);
}

void PlayerManager::setShootAR(bool shooting) {
    setBoolOn(rbtorso, "ShootAR", shooting);
    setBoolOn(rblegs, "ShootAR", shooting);
}

const std::string& PlayerManager::weaponName() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string none;
    auto index = static_cast<std::size_t>(currentlyEquiped);
    return index < gunlist.size() && gunlist[index] ? gunlist[index]->assetName() : none;
}

void PlayerManager::muzzleEffect(const TemplateRef& effect) {
    SceneObject* at = shooteffectposition.get();
    if (!effect || !at) return;
    instantiate(effect, at->transform().position(), at->transform().rotation(), &transform());
}

void PlayerManager::announce(const char* message) {
    // The timer restarts even when no Announcer text is set.
    anouncer::timer = kAnnouncement;
    Text* text = Announcer.get();
    if (!text) return;
    text->object().setActive(true);
    text->text = message;
}

// An empty list passes, as start and gunSwitcher both cope with it. Otherwise the index and each
// entry must be valid, because gunSwitcher uses them without a check.
std::string PlayerManager::validate() const {
    if (gunlist.empty()) return {};
    if (currentlyEquiped < 0 || static_cast<std::size_t>(currentlyEquiped) >= gunlist.size())
        return "currentlyEquiped " + std::to_string(currentlyEquiped) + " is not an index of gunlist (" +
               std::to_string(gunlist.size()) + " weapons)";
    for (std::size_t i = 0; i < gunlist.size(); ++i)
        if (!gunlist[i]) return "gunlist entry " + std::to_string(i) + " names no weapon";
    return {};
}

// Working state such as grounded, attackCooldown and rifleblocker is left out. Some listed values,
// among them MaxHP, CurrentHp and AttackSpeed, are replaced in start.
void PlayerManager::describe(Fields& f) {
    f.field("crosshairList", crosshairList);
    f.field("rbtorso", rbtorso);
    f.field("rblegs", rblegs);
    f.field("gunlist", gunlist);
    f.field("Movespeed", Movespeed);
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
