// Registers the gaze and menu components with the operations their buttons bind.
#include "game/menu_registry.hpp"

#include "gaze/radial_reticle.hpp"
#include "gaze/vr_gaze_controller.hpp"
#include "gaze/vr_target_item.hpp"
#include "menus/endscene.hpp"
#include "menus/eula.hpp"
#include "menus/link_to_app_store.hpp"
#include "menus/load_credits.hpp"
#include "menus/load_menu_scene.hpp"
#include "menus/loading_bar.hpp"
#include "menus/loading_screen.hpp"
#include "menus/logo_fade.hpp"
#include "menus/menu_controller.hpp"
#include "menus/privacy_policy.hpp"
#include "menus/setting_row.hpp"
#include "menus/ui_pop.hpp"
#include "menus/ui_selector.hpp"

#include <string>
#include <type_traits>
#include <utility>

namespace dm {

namespace {

// UiPop's operations that take a number are bound once per number, as the
// name followed by it ("isitbought0" ... "isitbought20"): UI events carry no argument.
template <int First, class Make, int... I>
void addNumbered(ComponentTypeBuilder<UiPop>& type, const std::string& name, Make make,
                 std::integer_sequence<int, I...>) {
    (type.op(name + std::to_string(First + I), make(std::integral_constant<int, First + I>{})), ...);
}

// Plain operations are bound directly; the numbered ones go through addNumbered, which makes one
// op call per entry of the sequence. Its template argument is the first number and the sequence
// length is how many follow, so the last name ends in first + length - 1.
void registerUiPop(ComponentRegistry& registry) {
    // Kept in a variable because addNumbered takes the builder by non-const reference, which a
    // temporary could not bind to, and several calls add to the same type.
    auto type = registry.add<UiPop>("UiPop");
    type.op("muting", &UiPop::muting)
        .op("buyitem", &UiPop::buyitem)
        .op("previouscust", &UiPop::previouscust)
        .op("nextcust", &UiPop::nextcust);
    // Items 17 to 20 are offered through the item action as well: the panel shows
    // their price and sells them; once bought, their button does nothing.
    addNumbered<0>(type, "isitbought", [](auto n) { return &UiPop::isitboughtItem<decltype(n)::value>; },
                   std::make_integer_sequence<int, 21>{});
    // Gives handstoggle0 to handstoggle16, so items 17 to 20 have an isitbought operation but no
    // handstoggle one. The lambda's argument carries its number in its type, which is why
    // decltype(n)::value can serve as a template argument where a plain int parameter could not.
    addNumbered<0>(type, "handstoggle", [](auto n) { return &UiPop::handstoggleItem<decltype(n)::value>; },
                   std::make_integer_sequence<int, 17>{});
    // The length is a count, not the last number: 21 + 0 to 21 + 3 gives buylevel21 to buylevel24.
    // Writing 24 here would run on to buylevel44.
    addNumbered<21>(type, "buylevel", [](auto n) { return &UiPop::buylevelItem<decltype(n)::value>; },
                    std::make_integer_sequence<int, 4>{});
    // Gives loadscene0 to loadscene6. A higher index needs a longer sequence before content can
    // bind it.
    addNumbered<0>(type, "loadscene", [](auto n) { return &UiPop::loadsceneIndex<decltype(n)::value>; },
                   std::make_integer_sequence<int, 7>{});
}

}  // namespace

void registerMenuComponents(ComponentRegistry& registry) {
    registry.add<RadialReticle>("RadialReticle");
    registry.add<VRTargetItem>("VRTargetItem");
    registry.add<VRGazeController>("VRGazeController");

    registerUiPop(registry);
    registry.add<UIselector>("UIselector");
    registry.add<LogoFade>("LogoFade");
    // This and the next type differ only in the case of their first letter: loading fills a bar
    // and then opens the menu, while Loading just waits before doing so. Swapping the strings
    // would still compile.
    registry.add<loading>("loading");
    // Loading also schedules this operation itself at start; the name lets content trigger it
    // directly.
    registry.add<Loading>("Loading").op("Loadscene", &Loading::Loadscene);
    registry.add<endscene>("endscene");
    registry.add<LoadMenuScene>("LoadMenuScene");
    registry.add<LoadCredits>("LoadCredits").op("LoadCreditsSCene", &LoadCredits::LoadCreditsSCene);
    registry.add<MenuController>("MenuController");
    registry.add<EULA>("EULA").op("OpenEula", &EULA::OpenEula);
    registry.add<PrivacyPolicy>("PrivacyPolicy").op("linkPrivacyPolicy", &PrivacyPolicy::linkPrivacyPolicy);
    registry.add<LinkToAppStore>("LinkToAppStore").op("RedirectAppStore", &LinkToAppStore::RedirectAppStore);
    registry.add<SettingRow>("SettingRow")
        .op("increase", &SettingRow::increase)
        .op("decrease", &SettingRow::decrease)
        .op("listen", &SettingRow::listen);
    registry.add<SettingsPanel>("SettingsPanel")
        .op("ResetAll", &SettingsPanel::ResetAll)
        .op("ResetControls", &SettingsPanel::ResetControls);
}

}  // namespace dm
