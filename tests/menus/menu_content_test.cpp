// A menu written as content: the gaze, shop and link components load by their
// names and fields, and a gazed button runs the shop operation bound to it.
#include "game/menu_registry.hpp"
#include "menus/ui_pop.hpp"
#include "platform/content/content.hpp"
#include "platform/ui/text.hpp"
#include "state/products.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// References are written as object paths, and the field decides what is taken from them: "Reticle"
// serves as an object for _reticleTransform and as the component for _reticle. The button's
// onClick names "Menu", which is defined further down, so references cannot be resolved while the
// objects are still being read in order. Item5 has no position, which puts it in the middle of the
// canvas, straight ahead of the eye.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera"}]},
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "Canvas", "position": [0, 0, 10], "scale": [0.01, 0.01, 0.01],
   "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Item5", "components": [
       {"type": "Image"},
       {"type": "Button", "onClick": [{"target": "Menu", "call": "UiPop.isitbought5"}]},
       {"type": "VRTargetItem"}]}
   ]},
  {"name": "Reticle", "components": [
     {"type": "RadialReticle", "_reticleTransform": "Reticle", "_camera": "Eye",
      "_radialImage": "Reticle/Radial", "_radialDuration": 2}],
   "children": [{"name": "Radial", "components": [{"type": "Image"}]}]},
  {"name": "Gaze", "components": [
     {"type": "VRGazeController", "_reticle": "Reticle", "_eventSystem": "EventSystem"}]},
  {"name": "Menu", "components": [
     {"type": "UiPop", "buyui": "BuyPanel", "currency": "Menu/Balance", "parts": [], "buttons": ["Canvas/Item5"],
      "materiallist": [], "equipmentImage": []},
     {"type": "EULA"}, {"type": "LogoFade"}, {"type": "MenuController"}],
   "children": [{"name": "Balance", "components": [{"type": "Text"}]}]},
  {"name": "BuyPanel", "active": false, "children": [
     {"name": "Row", "children": [{"name": "A"}, {"name": "B"},
        {"name": "Box", "children": [{"name": "Price", "components": [{"type": "Text"}]}]}]}
  ]}
]})";

TEST(MenuContentTest, AGazedButtonRunsItsBoundShopOperationAfterTwoSeconds) {
    // Static state outlives a test within the same process, so it is cleared before anything reads
    // it.
    Products::resetStatics();
    test::TestContent tc;
    // Comes before the text is added and compiled, so that the type and operation names in it can
    // be found.
    registerMenuComponents(tc.registry);
    tc.content->addSceneText(kMenu, "menu.json");
    tc.content->compile();
    test::TestWorld tw;
    // Stored before the scene loads, so components that read the store while loading see it too.
    // It is the amount the price text must show at the end.
    tw.store.setInt("Amount5", 1500);
    tw.world.setSceneSource(tc.content.get());
    tw.world.loadSceneNow(0);

    // Taken now, while the panel still has this name: the shop operation renames it, and the path
    // would no longer find it.
    SceneObject* panel = tw.world.findByPath("BuyPanel");
    ASSERT_NE(panel, nullptr);
    // The arrival frame and 127 of fill leave the ring one frame short of its 2 s. The next step
    // completes it, presses the button and so runs the bound operation, which opens the panel.
    tw.step(1 + 127, 1.0 / 64);
    EXPECT_FALSE(panel->activeSelf());
    tw.step(1, 1.0 / 64);
    EXPECT_TRUE(panel->activeSelf());
    // The panel's name carries the number of the chosen item, so it is part of the behaviour and
    // not just a label.
    EXPECT_EQ(panel->name(), "5");
    EXPECT_EQ(panel->find("Row/Box/Price")->getComponent<Text>()->text, "1500");
}

TEST(MenuContentTest, EveryComponentIsRegisteredUnderItsClassName) {
    ComponentRegistry registry;
    registerMenuComponents(registry);
    // Names are matched exactly: "loading" and "Loading" are two separate entries, and both must
    // be present.
    for (const char* name : {"VRGazeController", "VRTargetItem", "RadialReticle", "UiPop", "UIselector", "LogoFade",
                             "loading", "endscene", "Loading", "LoadMenuScene", "LoadCredits", "MenuController",
                             "EULA", "PrivacyPolicy", "LinkToAppStore"})
        EXPECT_NE(registry.find(name), nullptr) << name;
    // Content binds operations by this very text, so spellings such as "LoadCreditsSCene" have to
    // stay as they are, or menus that use them lose their binding. The operations are only looked
    // up here, not run.
    const std::pair<const char*, const char*> ops[] = {
        {"Loading", "Loadscene"},        {"LoadCredits", "LoadCreditsSCene"},
        {"EULA", "OpenEula"},            {"PrivacyPolicy", "linkPrivacyPolicy"},
        {"LinkToAppStore", "RedirectAppStore"}, {"UiPop", "buyitem"},
        {"UiPop", "muting"},             {"UiPop", "nextcust"},
        {"UiPop", "previouscust"},       {"UiPop", "loadscene6"},
    };
    for (auto [type, op] : ops) EXPECT_TRUE(registry.find(type)->operations.contains(op)) << type << "." << op;
}

}  // namespace
}  // namespace dm
