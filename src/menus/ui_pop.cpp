// UiPop: prices, the funds tests, slot groups, upgrades and the menu displays.
#include "menus/ui_pop.hpp"

#include "platform/audio/audio_system.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "state/products.hpp"
#include "state/save_keys.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

namespace dm {

namespace {

// Runs a purchase in two steps: an item button shows a price and renames the buy panel to the item
// number, and the later purchase reads that name back. The item number then picks the price rule;
// a sale lowers the balance held in Products, records ownership or a stat level in prefs, and
// saves both. Equipping clears a slot group and stores 1 for the chosen item, which the start-up
// display reads to rebuild the figure.
constexpr const char* kPurchased = "Item Purchased Succesfully";
constexpr const char* kNotEnough = "Not Enough Intergalactic Currency";
constexpr const char* kLevelCap = "Level Cap Reached";

// Item numbers fall into three ranges: 0 to 16 are equipped when bought, 17 to 20 are only marked
// as bought, and 21 to 24 raise a stat.
constexpr int kLastCustomItem = 16;
constexpr int kFirstOneOffItem = 17;
constexpr int kLastOneOffItem = 20;
constexpr int kFirstUpgrade = 21;
constexpr int kLastUpgrade = 24;
constexpr int kUpgradeStatOffset = 20;  // item 21 upgrades stat 1
constexpr int kStatCap = 10;
// Multiplied by the stored "currentlevel", which each bought stat level raises by one, so one
// counter prices all four stats: at 3 the next upgrade costs 3000. Being long long, it keeps the
// product from overflowing int.
constexpr long long kUpgradeStep = 1000;

struct SlotGroup {
    int first;
    int last;
};
// The ranges are inclusive and cover 0 to 16 without a gap, so groupOf fails only for numbers
// outside the wearable items.
constexpr SlotGroup kSlotGroups[] = {{0, 2}, {3, 6}, {7, 9}, {10, 13}, {14, 16}};

std::optional<SlotGroup> groupOf(int item) {
    for (SlotGroup g : kSlotGroups)
        if (item >= g.first && item <= g.last) return g;
    return std::nullopt;
}

std::string statKey(int stat) { return "statlevel" + std::to_string(stat); }

template <class T>
T* entry(const std::vector<Ref<T>>& list, int index) {
    // An index outside the list gives null, just as an unset entry does, so callers need one check
    // for both.
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void setShown(SceneObject* target, bool shown) {
    if (target) target->setActive(shown);
}

void setText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

// Every charge follows a test that the balance covers it; the store is not
// validated, so the arithmetic is held within int all the same.
int charge(int balance, long long price) {
    long long left = static_cast<long long>(balance) - price;
    return static_cast<int>(std::clamp(left, static_cast<long long>(std::numeric_limits<int>::min()),
                                       static_cast<long long>(std::numeric_limits<int>::max())));
}

}  // namespace

void UiPop::awake() {
    for (int stat = 4; stat >= 1; --stat) showStatLevel(stat, prefs().getInt(statKey(stat)));
}

void UiPop::start() {
    currentcustmenu = 0;
    // The maxima are copied before showAmmo, which prints these fields and would otherwise show 0.
    maxgrenadeammo = Products::GrenadeAmmomax;
    maxsniperammo = Products::SniperAmmomax;
    showAmmo();
    showParts();
}

void UiPop::showAmmo() {
    setText(currency, std::to_string(Products::IntergalacticCurrency));
    setText(sniperammo, std::to_string(Products::SniperAmmo) + " / " + std::to_string(maxsniperammo));
    setText(grenadeammo, std::to_string(Products::GrenadeAmmo) + " / " + std::to_string(maxgrenadeammo));
}

// The equipped items stand on the figure and their buttons are switched off.
void UiPop::showParts() {
    for (int n = 0; n <= kLastCustomItem; ++n) {
        // A stored 1 shows the model and locks its button, 0 only hides the model, and other
        // values leave both alone.
        int equipped = prefs().getInt(save_keys::level(n));
        if (equipped == 1) {
            setShown(entry(parts, n), true);
            if (Button* b = entry(buttons, n)) b->setInteractable(false);
        } else if (equipped == 0) {
            setShown(entry(parts, n), false);
        }
    }
}

void UiPop::showStatLevel(int stat, int level) {
    const Ref<Text>* labels[] = {&level1txt, &level2txt, &level3txt, &level4txt};
    // The stat must be 1 to 4, because it indexes the labels directly; awake and upgradeStat both
    // keep to that range.
    setText(*labels[stat - 1], std::to_string(level) + " /10");
}

void UiPop::muting() {
    int mute = prefs().getInt("mute");
    if (mute != 0 && mute != 1) return;
    bool muteNow = mute == 0;
    prefs().setInt("mute", muteNow ? 1 : 0);
    setShown(soundOn.get(), !muteNow);
    setShown(soundOff.get(), muteNow);
    audio(world()).setPaused(muteNow);
}

void UiPop::loadscene(int scene) { world().loadScene(scene); }

void UiPop::isitbought(int itemno) {
    int bought = prefs().getInt(save_keys::bought(itemno));
    if (bought == 1) {
        handstoggle(itemno);
        return;
    }
    if (bought != 0) return;
    offer(itemno, prefs().getInt(save_keys::amount(itemno)));
    // All pictures are hidden first, so the one from the previous offer does not stay beside the
    // new one.
    for (const Ref<SceneObject>& image : equipmentImage) setShown(image.get(), false);
    setShown(entry(equipmentImage, itemno), true);
}

void UiPop::buylevel(int itemno) { offer(itemno, prefs().getInt("currentlevel") * kUpgradeStep); }

// Shows the buy panel with a price and names it after the item it now sells.
void UiPop::offer(int itemno, long long price) {
    SceneObject* panel = buyui.get();
    if (!panel) {
        log("UiPop on '" + object().path() + "': buyui is not set");
        return;
    }
    panel->setActive(true);
    if (Text* label = panelText({0, 2, 0}, "price")) label->text = std::to_string(price);
    // Only the item number travels to the purchase. The price label is for display, and trade
    // works the price out again from prefs.
    panel->setName(std::to_string(itemno));
}

void UiPop::handstoggle(int armorslot) {
    std::optional<SlotGroup> group = groupOf(armorslot);
    if (!group) return;
    // The whole group is cleared before the choice is set, or the loops would undo it. Choosing 4
    // hides 3 to 6 and zeroes their levels, then shows 4 and stores 1 for it.
    for (int m = group->first; m <= group->last; ++m) setShown(entry(parts, m), false);
    for (int m = group->first; m <= group->last; ++m) prefs().setInt(save_keys::level(m), 0);
    setShown(entry(parts, armorslot), true);
    prefs().setInt(save_keys::level(armorslot), 1);
    prefs().flush();
}

// The price comparisons differ on purpose: items up to 16 sell at a balance equal
// to their price, everything above needs more than its "Amount" key, and the
// upgrades compare with that key (their funds floor) before their real price.
void UiPop::buyitem() {
    std::optional<int> n = offeredItem();
    if (!n) return;
    // Cleared so that the trace event carries this trade's answer and not one left from an earlier
    // message.
    answer_ = "";
    long long price = trade(*n);
    traceEvent("purchase", {{"item", *n}, {"price", static_cast<std::int64_t>(price)}, {"answer", answer_}});
}

long long UiPop::trade(int n) {
    int balance = Products::IntergalacticCurrency;
    int price = prefs().getInt(save_keys::amount(n));
    // At a price of 500, a balance of 500 buys item 16. With less, the item falls through to the
    // refusal below.
    if (n <= kLastCustomItem && balance >= price) {
        sellItem(n, price);
        handstoggle(n);
        return price;
    }
    // For item 17 at 500, a balance of 500 is refused and 501 passes.
    if (balance <= price) {
        setMessage(kNotEnough);
        return price;
    }
    if (n >= kFirstOneOffItem && n <= kLastOneOffItem) {
        sellItem(n, price);
        return price;
    }
    // With "currentlevel" at 3 and an amount key of 1000, a balance of 2500 clears the floor but
    // does not reach the real price of 3000.
    long long upgradePrice = prefs().getInt("currentlevel") * kUpgradeStep;
    if (n >= kFirstUpgrade && balance >= upgradePrice) buyUpgrade(n, upgradePrice);
    return upgradePrice;
}

// A name that is not a whole non-negative number offers nothing.
std::optional<int> UiPop::offeredItem() const {
    const SceneObject* panel = buyui.get();
    if (!panel) return std::nullopt;
    const std::string& name = panel->name();
    int n = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The end check refuses trailing text, and from_chars skips no spaces: "17" gives 17, while
    // "17b", " 17", an empty name or a number too large for int give nothing.
    if (error != std::errc{} || end != name.data() + name.size() || n < 0) return std::nullopt;
    return n;
}

void UiPop::sellItem(int itemno, int price) {
    setMessage(kPurchased);
    Products::IntergalacticCurrency = charge(Products::IntergalacticCurrency, price);
    prefs().setInt(save_keys::bought(itemno), 1);
    saveAll();
}

void UiPop::buyUpgrade(int itemno, long long price) {
    log("inlevelbuy");
    // Numbers above 24 also arrive here; they get the cap message and are not charged.
    if (itemno <= kLastUpgrade)
        upgradeStat(itemno - kUpgradeStatOffset, price);
    else
        setMessage(kLevelCap);
    saveAll();
}

void UiPop::upgradeStat(int stat, long long price) {
    int level = prefs().getInt(statKey(stat));
    // Level 9 may still rise to 10. At 10 the method returns before the balance or any stored
    // level changes.
    if (level > kStatCap - 1) {
        setMessage(kLevelCap);
        return;
    }
    if (stat == 1) log("bought a level");
    prefs().setInt(statKey(stat), level + 1);
    showStatLevel(stat, level + 1);
    setMessage(kPurchased);
    Products::IntergalacticCurrency = charge(Products::IntergalacticCurrency, price);
    prefs().setInt("currentlevel", prefs().getInt("currentlevel") + 1);
}

void UiPop::saveAll() {
    Products::saveCounters(world());
    prefs().flush();
}

void UiPop::previouscust() {
    if (currentcustmenu <= 0) return;
    --currentcustmenu;
    showPage();
}

void UiPop::nextcust() {
    // The size is made signed before the subtraction, so an empty list compares with -1 and stops
    // here.
    if (currentcustmenu >= static_cast<int>(custmenus.size()) - 1) return;
    ++currentcustmenu;
    showPage();
}

void UiPop::showPage() {
    for (int i = 0; i < static_cast<int>(custmenus.size()); ++i) setShown(entry(custmenus, i), i == currentcustmenu);
}

void UiPop::setMessage(const char* message) {
    // Recorded before the label is looked up, so the trace has the answer even if the panel lacks
    // the text. Only the pointer is kept, so the message must outlive the call, as the constants
    // passed here do.
    answer_ = message;
    if (Text* label = panelText({1, 0, 0}, "message")) label->text = message;
}

// The panel's layout is scene data: a path that is not there is reported, not trusted.
Text* UiPop::panelText(std::initializer_list<int> childPath, const char* what) {
    SceneObject* node = buyui.get();
    // Each index picks a child one level deeper: {0, 2, 0} is the first child of the third child
    // of the panel's first child.
    for (int index : childPath) {
        if (!node || index >= node->childCount()) {
            node = nullptr;
            break;
        }
        node = &node->child(index);
    }
    Text* label = node ? node->getComponent<Text>() : nullptr;
    if (!label) log("UiPop on '" + object().path() + "': the buy panel has no " + what + " text");
    return label;
}

void UiPop::describe(Fields& f) {
    f.field("currency", currency);
    f.field("sniperammo", sniperammo);
    f.field("grenadeammo", grenadeammo);
    f.field("Time", Time);
    f.field("soundOn", soundOn);
    f.field("soundOff", soundOff);
    f.field("buyui", buyui);
    f.field("parts", parts);
    f.field("buttons", buttons);
    f.field("custmenus", custmenus);
    f.field("level1txt", level1txt);
    f.field("level2txt", level2txt);
    f.field("level3txt", level3txt);
    f.field("level4txt", level4txt);
    f.field("player", player);
    f.field("materiallist", materiallist);
    f.field("equipmentImage", equipmentImage);
}

}  // namespace dm
