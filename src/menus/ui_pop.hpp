// The menu's shop and customisation screen: displays of balance, ammunition and
// stat levels, the buy panel, equipping per slot group, stat upgrades, the
// customisation pages and the sound switch.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dm {

class Button;
class Material;
class Text;

class UiPop : public Component {
public:
    Ref<Text> currency;
    Ref<Text> sniperammo;
    Ref<Text> grenadeammo;
    Ref<Text> Time;
    Ref<SceneObject> soundOn;
    Ref<SceneObject> soundOff;
    // Its name carries the item number on offer; child 0/2/0 holds the price text
    // and child 1/0/0 the message text.
    Ref<SceneObject> buyui;
    int maxsniperammo = 0;
    int maxgrenadeammo = 0;
    std::vector<Ref<SceneObject>> parts;  // item models on the figure, by item number
    std::vector<Ref<Button>> buttons;     // item buttons, by item number
    std::vector<Ref<SceneObject>> custmenus;
    int currentcustmenu = 0;
    Ref<Text> level1txt;
    Ref<Text> level2txt;
    Ref<Text> level3txt;
    Ref<Text> level4txt;
    Ref<SceneObject> player;
    std::vector<AssetRef<Material>> materiallist;
    std::vector<Ref<SceneObject>> equipmentImage;  // buy-panel pictures, by item number

    void muting();
    void loadscene(int scene);
    // An item button: equips an owned item, else offers it on the buy panel.
    void isitbought(int itemno);
    // Equips an item of a slot group, unequipping the rest of its group.
    void handstoggle(int armorslot);
    // Buys whatever the buy panel's name offers.
    void buyitem();
    // An upgrade button: offers an upgrade at the current upgrade price.
    void buylevel(int itemno);
    void previouscust();
    void nextcust();

    // UI events carry no argument, so content binds numbered copies ("isitbought5").
    template <int N>
    void isitboughtItem() { isitbought(N); }
    template <int N>
    void handstoggleItem() { handstoggle(N); }
    template <int N>
    void buylevelItem() { buylevel(N); }
    template <int N>
    void loadsceneIndex() { loadscene(N); }

    void awake() override;
    void start() override;
    void describe(Fields& f) override;

private:
    void showAmmo();
    void showParts();
    void showStatLevel(int stat, int level);
    void showPage();
    void offer(int itemno, long long price);
    std::optional<int> offeredItem() const;
    // The price rules of buyitem for one item; returns the price they went by.
    long long trade(int itemno);
    void sellItem(int itemno, int price);
    void buyUpgrade(int itemno, long long price);
    void upgradeStat(int stat, long long price);
    void saveAll();
    Text* panelText(std::initializer_list<int> childPath, const char* what);
    void setMessage(const char* message);
    // What the shop last said, for the purchase's trace event.
    const char* answer_ = "";
};

}  // namespace dm
