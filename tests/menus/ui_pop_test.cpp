// The shop: prices and the funds tests, slot groups, upgrades and their cap, the
// buy panel, the displays, the pages, the sound switch and the bound operations.
#include "game/menu_registry.hpp"
#include "menus/ui_pop.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "state/products.hpp"
#include "state/save_keys.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dm {
namespace {

using ::testing::ElementsAre;
using save_keys::amount;
using save_keys::bought;
using save_keys::level;

constexpr const char* kPurchased = "Item Purchased Succesfully";
constexpr const char* kNotEnough = "Not Enough Intergalactic Currency";
constexpr const char* kLevelCap = "Level Cap Reached";
// Items 0 to 16 have a part, a button and a picture each; the higher numbers used below stand for
// one-off items and upgrades, which have none in these lists.
constexpr int kItems = 17;

// A menu on a fresh store: Products writes the first-run values, `prepare` may
// change the store, then the menu is built the way the scene lays it out (buy
// panel children 0/2/0 and 1/0/0). One at a time: Products' counters are global.
struct Shop {
    // The order matters. The global counters are cleared before Products writes the first-run
    // values, prepare may then replace some of them, and the flush leaves the store clean, so a
    // later dirty() tells of the shop's own writes.
    explicit Shop(const std::function<void(PrefStore&)>& prepare = {}) {
        Products::resetStatics();
        tw.make("Products").addComponent<Products>();
        if (prepare) prepare(tw.store);
        tw.store.flush();
        World& w = tw.world;
        w.beginBuild();
        SceneObject& menu = w.createObject("Menu");
        pop = &menu.addComponent<UiPop>();
        // Needs pop to be set, since it hands the finished panel to pop->buyui.
        buildPanel(menu);
        for (int n = 0; n < kItems; ++n) {
            pop->parts.emplace_back(&w.createObject("Part" + std::to_string(n), &menu));
            SceneObject& b = w.createObject("Button" + std::to_string(n), &menu);
            b.addComponent<Image>();
            pop->buttons.emplace_back(&b.addComponent<Button>());
            pop->equipmentImage.emplace_back(&w.createObject("Picture" + std::to_string(n), &menu));
        }
        for (int i = 0; i < 3; ++i) {
            SceneObject& page = w.createObject("Page" + std::to_string(i), &menu);
            page.setActive(i == 0);
            pop->custmenus.emplace_back(&page);
        }
        Ref<Text>* texts[] = {&pop->currency,  &pop->sniperammo, &pop->grenadeammo, &pop->level1txt,
                              &pop->level2txt, &pop->level3txt,  &pop->level4txt};
        for (Ref<Text>* t : texts) *t = &w.createObject("Label", &menu).addComponent<Text>();
        pop->soundOn = &w.createObject("SoundOn", &menu);
        pop->soundOff = &w.createObject("SoundOff", &menu);
        pop->soundOff->setActive(false);
        w.endBuild(menu);
    }
    // The balance is a static of Products and outlives this object; without the reset it would
    // carry over into the next test.
    ~Shop() { Products::resetStatics(); }

    void buildPanel(SceneObject& menu) {
        World& w = tw.world;
        panel = &w.createObject("BuyPanel", &menu);
        panel->setActive(false);
        SceneObject& priceRow = w.createObject("PriceRow", panel);
        // Icon and Caption hold places 0 and 1, which puts PriceBox at 2 and the price at 0/2/0.
        // MessageRow comes second in the panel, so the message sits at 1/0/0. Adding or reordering
        // children here would move the texts away from those paths.
        w.createObject("Icon", &priceRow);
        w.createObject("Caption", &priceRow);
        SceneObject& priceBox = w.createObject("PriceBox", &priceRow);
        price = &w.createObject("Price", &priceBox).addComponent<Text>();
        SceneObject& messageRow = w.createObject("MessageRow", panel);
        SceneObject& messageBox = w.createObject("MessageBox", &messageRow);
        message = &w.createObject("Message", &messageBox).addComponent<Text>();
        pop->buyui = panel;
    }

    // Starts the menu with a balance.
    void open(int balance) {
        // Set before the first frame, so the menu opens with this balance on show. The stored "ic"
        // is left alone and stays 0 until the shop saves.
        Products::IntergalacticCurrency = balance;
        tw.step();
    }
    int key(const std::string& k) const { return tw.store.getInt(k); }
    bool shown(int part) const { return pop->parts[static_cast<std::size_t>(part)]->activeSelf(); }
    static std::vector<int> shownOf(const std::vector<Ref<SceneObject>>& list) {
        std::vector<int> out;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    Text& levelText(int stat) const {
        const Ref<Text>* labels[] = {&pop->level1txt, &pop->level2txt, &pop->level3txt, &pop->level4txt};
        // Stats count from 1 to 4, the array from 0. The first star follows the pointer, the
        // second the Ref.
        return **labels[stat - 1];
    }

    test::TestWorld tw;
    UiPop* pop = nullptr;
    SceneObject* panel = nullptr;
    Text* price = nullptr;
    Text* message = nullptr;
};

TEST(ShopTest, OpeningShowsBalanceAmmunitionLevelsAndTheEquippedItems) {
    Shop shop([](PrefStore& s) { s.setInt("statlevel2", 4); });
    shop.open(2500);
    EXPECT_EQ(shop.pop->currency->text, "2500");
    EXPECT_EQ(shop.pop->sniperammo->text, "5 / 11");
    EXPECT_EQ(shop.pop->grenadeammo->text, "5 / 11");
    EXPECT_EQ(shop.pop->maxsniperammo, 11);
    EXPECT_EQ(shop.levelText(1).text, "1 /10");
    EXPECT_EQ(shop.levelText(2).text, "4 /10");
    for (int n = 0; n < kItems; ++n) {
        // The items equipped on a fresh store. Their parts are shown and their buttons disabled;
        // for the other items it is the reverse.
        bool equipped = n == 0 || n == 3 || n == 7 || n == 10 || n == 14;
        EXPECT_EQ(shop.shown(n), equipped) << n;
        EXPECT_EQ(shop.pop->buttons[static_cast<std::size_t>(n)]->interactable, !equipped) << n;
    }
}

// The price comes from the store: item 9 shows the 2750 written here, item 5 its first-run 1500.
// The panel's name carries the offered number, which buyitem later reads back to know what is
// being sold.
TEST(ShopTest, OfferingAnItemFillsTheBuyPanel) {
    Shop shop([](PrefStore& s) { s.setInt(amount(9), 2750); });
    shop.open(0);
    shop.pop->isitbought(5);
    EXPECT_TRUE(shop.panel->activeSelf());
    EXPECT_EQ(shop.panel->name(), "5");
    EXPECT_EQ(shop.price->text, "1500");
    EXPECT_THAT(Shop::shownOf(shop.pop->equipmentImage), ElementsAre(5));
    shop.pop->isitbought(9);
    EXPECT_EQ(shop.panel->name(), "9");
    EXPECT_EQ(shop.price->text, "2750");
    EXPECT_THAT(Shop::shownOf(shop.pop->equipmentImage), ElementsAre(9));
    shop.pop->isitbought(19);  // a one-off item has no picture among the 17
    EXPECT_EQ(shop.panel->name(), "19");
    EXPECT_THAT(Shop::shownOf(shop.pop->equipmentImage), ElementsAre());
}

// At the same price of 1500, item 1 sells at exactly 1500 and leaves 0, while item 18 is refused
// at 1500 and sells at 1501, leaving 1.
TEST(ShopTest, BuyingAnItemTestsTheBalanceAgainstItsPrice) {
    struct Case {
        int item;
        int balance;
        const char* message;
        int balanceAfter;
    };
    // Items up to 16 sell at a balance equal to the price; the one-off items need more.
    const Case cases[] = {
        {1, 1500, kPurchased, 0},     {1, 1499, kNotEnough, 1499}, {16, 4000, kPurchased, 2500},
        {18, 1500, kNotEnough, 1500}, {18, 1501, kPurchased, 1},   {20, 3000, kPurchased, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " at " << c.balance);
        Shop shop;
        shop.open(c.balance);
        shop.pop->isitbought(c.item);
        shop.pop->buyitem();
        // A changed balance marks a sale. After a refusal nothing is saved, so "ic" still holds 0
        // rather than the balance.
        bool sold = c.balanceAfter != c.balance;
        EXPECT_EQ(shop.message->text, c.message);
        EXPECT_EQ(Products::IntergalacticCurrency, c.balanceAfter);
        EXPECT_EQ(shop.key("ic"), sold ? c.balanceAfter : 0);
        EXPECT_EQ(shop.key(bought(c.item)), sold ? 1 : 0);
        EXPECT_FALSE(shop.tw.store.dirty());
    }
}

// Item 1 shares its group with 0 and 2, so buying it leaves both of their level flags at 0; item 3
// belongs to another group and stays equipped.
TEST(ShopTest, ABoughtItemIsEquippedInItsGroupAtOnce) {
    Shop shop;
    shop.open(1500);
    shop.pop->isitbought(1);
    shop.pop->buyitem();
    EXPECT_EQ(shop.key(level(1)), 1);
    EXPECT_EQ(shop.key(level(0)), 0);
    EXPECT_EQ(shop.key(level(2)), 0);
    EXPECT_TRUE(shop.shown(1));
    EXPECT_FALSE(shop.shown(0));
    EXPECT_TRUE(shop.shown(3));  // other groups keep theirs
    EXPECT_EQ(shop.key(level(3)), 1);
}

TEST(ShopTest, EquippingUnequipsTheWholeGroup) {
    Shop shop;
    shop.open(0);
    shop.pop->handstoggle(6);
    shop.pop->handstoggle(4);
    for (int m = 3; m <= 6; ++m) {
        EXPECT_EQ(shop.key(level(m)), m == 4 ? 1 : 0) << m;
        EXPECT_EQ(shop.shown(m), m == 4) << m;
    }
    EXPECT_EQ(shop.key(level(0)), 1);
    EXPECT_FALSE(shop.tw.store.dirty());

    shop.pop->handstoggle(18);  // in no group
    EXPECT_EQ(shop.key(level(18)), 0);
}

// The bought flag decides which way isitbought goes: when set, item 8 is equipped and the panel
// stays closed; when clear, the panel opens with an offer.
TEST(ShopTest, AnOwnedItemsButtonEquipsItWithoutOffering) {
    Shop shop([](PrefStore& s) {
        s.setInt(bought(8), 1);
        s.setInt(bought(18), 1);
    });
    shop.open(0);
    shop.pop->isitbought(8);
    EXPECT_FALSE(shop.panel->activeSelf());
    EXPECT_EQ(shop.key(level(8)), 1);
    EXPECT_EQ(shop.key(level(7)), 0);

    shop.pop->isitbought(18);  // a bought one-off item: its button does nothing
    EXPECT_FALSE(shop.panel->activeSelf());
}

// The balance must exceed 1500 whatever the price, and the price, currentlevel * 1000, is compared
// separately. With 1501, a price of 1000 leaves 501. With 1600 and a price of 2000 the floor is
// passed, yet the upgrade is not made and no message appears. At 9 the stat still rises to 10;
// from 10 on the cap message takes over.
TEST(ShopTest, UpgradesCostTheUpgradeCounterTimesAThousandBehindTheFundsFloor) {
    struct Case {
        const char* what;
        int item;
        int balance;
        int currentlevel;
        int statlevel;
        const char* message;  // "" when nothing is said
        int balanceAfter;
        int statlevelAfter;
    };
    const Case cases[] = {
        {"first upgrade", 21, 1501, 1, 1, kPurchased, 501, 2},
        {"price above the balance, balance above the floor", 22, 1600, 2, 1, "", 1600, 1},
        {"balance not above the floor", 23, 1500, 1, 1, kNotEnough, 1500, 1},
        {"last level below the cap", 24, 5000, 3, 9, kPurchased, 2000, 10},
        {"at the cap", 24, 5000, 1, 10, kLevelCap, 5000, 10},
        {"past the cap", 22, 5000, 1, 12, kLevelCap, 5000, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Items 21 to 24 stand for stats 1 to 4.
        int stat = c.item - 20;
        std::string statKey = "statlevel" + std::to_string(stat);
        Shop shop([&](PrefStore& s) {
            s.setInt("currentlevel", c.currentlevel);
            s.setInt(statKey, c.statlevel);
        });
        shop.open(c.balance);
        shop.pop->buylevel(c.item);
        EXPECT_EQ(shop.panel->name(), std::to_string(c.item));
        EXPECT_EQ(shop.price->text, std::to_string(c.currentlevel * 1000));
        shop.pop->buyitem();
        bool upgraded = c.balanceAfter != c.balance;
        EXPECT_EQ(shop.message->text, c.message);
        EXPECT_EQ(Products::IntergalacticCurrency, c.balanceAfter);
        // Reaching the upgrade step saves, even at the cap.
        bool saved = upgraded || std::string(c.message) == kLevelCap;
        // At the cap the balance is written though nothing was charged; a silent or refused
        // attempt leaves the stored 0.
        EXPECT_EQ(shop.key("ic"), saved ? c.balanceAfter : 0);
        EXPECT_EQ(shop.key(statKey), c.statlevelAfter);
        // One counter serves all four stats, so an upgrade to one of them raises the price of the
        // next by 1000, whichever stat that is for.
        EXPECT_EQ(shop.key("currentlevel"), c.currentlevel + (upgraded ? 1 : 0));
        EXPECT_EQ(shop.levelText(stat).text, std::to_string(c.statlevelAfter) + " /10");
        EXPECT_FALSE(shop.tw.store.dirty());
    }
}

TEST(ShopTest, OfferingAnUpgradeLeavesThePicturesAlone) {
    Shop shop;
    shop.open(0);
    shop.pop->isitbought(5);
    shop.pop->buylevel(22);
    EXPECT_THAT(Shop::shownOf(shop.pop->equipmentImage), ElementsAre(5));
}

TEST(ShopTest, AFirstStatUpgradeIsLogged) {
    Shop shop;
    // 1501 is the lowest balance that passes the floor. ElementsAre also demands that nothing else
    // is logged.
    shop.open(1501);
    shop.pop->buylevel(21);
    shop.pop->buyitem();
    EXPECT_THAT(shop.tw.logLines, ElementsAre("inlevelbuy", "bought a level"));
}

TEST(ShopTest, NumbersPastTheUpgradesReachOnlyTheCapMessage) {
    // The floor of 2 lets 5000 through the funds test, but 30 matches none of the four stats, so
    // nothing is charged and the counter stays at 1.
    Shop shop([](PrefStore& s) { s.setInt(amount(30), 2); });  // a star count, read as the floor
    shop.open(5000);
    shop.pop->buylevel(30);
    shop.pop->buyitem();
    EXPECT_EQ(shop.message->text, kLevelCap);
    EXPECT_EQ(Products::IntergalacticCurrency, 5000);
    EXPECT_EQ(shop.key("currentlevel"), 1);
}

TEST(ShopTest, APanelNameThatIsNoItemNumberOffersNothing) {
    Shop shop;
    shop.open(5000);
    // A name must be plain digits that fit an int: a sign, a space on either side, a letter, a hex
    // prefix and a number past 2147483647 all fail. The balance would pay for an item, so an
    // unchanged 5000 shows that no sale was made.
    for (const char* name : {"BuyPanel", "", "12abc", "-1", " 5", "5 ", "99999999999", "0x5"}) {
        SCOPED_TRACE(name);
        shop.panel->setName(name);
        shop.pop->buyitem();
        EXPECT_EQ(shop.message->text, "");
        EXPECT_EQ(Products::IntergalacticCurrency, 5000);
        EXPECT_FALSE(shop.tw.store.dirty());
    }
}

TEST(ShopTest, TheSoundSwitchTogglesTheStoreTheIconsAndTheGlobalPause) {
    Shop shop;
    shop.open(0);
    UiPop& pop = *shop.pop;
    pop.muting();
    EXPECT_EQ(shop.key("mute"), 1);
    EXPECT_FALSE(pop.soundOn->activeSelf());
    EXPECT_TRUE(pop.soundOff->activeSelf());
    EXPECT_TRUE(audio(shop.tw.world).paused());
    EXPECT_TRUE(shop.tw.store.dirty());  // written, not flushed

    pop.muting();
    EXPECT_EQ(shop.key("mute"), 0);
    EXPECT_TRUE(pop.soundOn->activeSelf());
    EXPECT_FALSE(pop.soundOff->activeSelf());
    EXPECT_FALSE(audio(shop.tw.world).paused());
    EXPECT_EQ(shop.tw.traced("audio_pause").size(), 2u);

    // The switch flips between 0 and 1; with 2 stored it changes neither the value nor the icons
    // nor the pause.
    shop.tw.store.setInt("mute", 2);
    pop.muting();
    EXPECT_EQ(shop.key("mute"), 2);
    EXPECT_TRUE(pop.soundOn->activeSelf());
    EXPECT_FALSE(audio(shop.tw.world).paused());
}

TEST(ShopTest, PagingStopsAtBothEnds) {
    Shop shop;
    shop.open(0);
    UiPop& pop = *shop.pop;
    // Page 0 has nothing before it and page 2 nothing after, so the index stays put instead of
    // wrapping round. A move shows the new page and hides the one it left.
    pop.previouscust();
    EXPECT_EQ(pop.currentcustmenu, 0);
    EXPECT_THAT(Shop::shownOf(pop.custmenus), ElementsAre(0));
    pop.nextcust();
    pop.nextcust();
    EXPECT_THAT(Shop::shownOf(pop.custmenus), ElementsAre(2));
    pop.nextcust();
    EXPECT_EQ(pop.currentcustmenu, 2);
    EXPECT_THAT(Shop::shownOf(pop.custmenus), ElementsAre(2));
    pop.previouscust();
    EXPECT_THAT(Shop::shownOf(pop.custmenus), ElementsAre(1));
}

TEST(ShopTest, ButtonsBindNumberedOperations) {
    ComponentRegistry registry;
    registerMenuComponents(registry);
    const ComponentType* type = registry.find("UiPop");
    ASSERT_NE(type, nullptr);
    // These numbers lie just outside the ranges in use, as buylevel20 and buylevel25 do on either
    // side of the four upgrades.
    for (const char* missing : {"isitbought21", "handstoggle17", "buylevel20", "buylevel25", "loadscene7"})
        EXPECT_FALSE(type->operations.contains(missing)) << missing;

    Shop shop;
    shop.open(0);
    // An operation takes the component as its argument, so one looked up in this separate registry
    // can act on the shop's menu.
    auto run = [&](const char* op) { type->operations.at(op)(*shop.pop); };
    run("isitbought20");
    EXPECT_EQ(shop.panel->name(), "20");
    run("buylevel23");
    EXPECT_EQ(shop.panel->name(), "23");
    run("handstoggle8");
    EXPECT_EQ(shop.key(level(8)), 1);
    EXPECT_EQ(shop.key(level(7)), 0);
}

}  // namespace
}  // namespace dm
