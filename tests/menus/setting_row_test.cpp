// The settings panel's rows: a step moves a setting within its range, stores it,
// and every row showing it follows; a key's row takes the next key pressed; the
// reset buttons bring the defaults back.
#include "menus/setting_row.hpp"

#include "platform/settings/player_settings.hpp"
#include "platform/ui/text.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace dm {
namespace {

// Dwell moves by 0.5 and stops at 1 and 4; a toggle flips whichever way it is stepped; choices
// wrap, 45 up to 15 and 15 down to 45. A key setting of -1 lies below the first key, so a step
// down goes round to the last, Count - 1.
TEST(SettingStep, AStepMovesWithinTheRangeFlipsTogglesAndGoesRoundChoices) {
    struct Case {
        const char* key;
        float from;
        int direction;
        float to;
    };
    const Case cases[] = {
        {"gaze.dwell", 2, +1, 2.5f},        {"gaze.dwell", 4, +1, 4},          {"gaze.dwell", 1, -1, 1},
        {"gaze.grace", 0.3f, -1, 0.2f},     {"view.ipd", 64, -1, 63},          {"gaze.confirm", 0, +1, 1},
        {"gaze.confirm", 1, -1, 0},         {"comfort.snapStep", 45, +1, 15}, {"comfort.snapStep", 15, -1, 45},
        {"access.textSize", 100, +1, 125},  {"controls.key.Jump", -1, -1, static_cast<float>(Key::Count) - 1},
    };
    for (const Case& c : cases) {
        // The result of find is dereferenced unchecked, so a key in the table must name a known
        // setting.
        const SettingSpec& spec = *PlayerSettings::find(c.key);
        EXPECT_FLOAT_EQ(steppedValue(spec, c.from, c.direction), c.to) << c.key << " from " << c.from;
    }
}

struct PanelWorld {
    // The settings pointer reaches into a system the world owns, so it holds as long as w does.
    // The system is added here, before a test can make its first row.
    PanelWorld() {
        settings = &w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings;
        settings->setStore(&w.store);
    }
    // The key and the label are set before the step, so that the row has filled in its text by the
    // time the caller gets it.
    SettingRow& row(const std::string& key) {
        SceneObject& o = w.make("Row");
        Text& value = w.make("Value", &o).addComponent<Text>();
        SettingRow& r = o.addComponent<SettingRow>();
        r.key = key;
        r.valueText = &value;
        w.step();
        return r;
    }
    static std::string shown(SettingRow& r) { return r.valueText.get()->text; }
    test::TestWorld w;
    PlayerSettings* settings = nullptr;
};

TEST(SettingRow, ARowStoresItsStepAndEveryRowShowingItFollows) {
    PanelWorld p;
    SettingRow& a = p.row("gaze.dwell");
    SettingRow& b = p.row("gaze.dwell");
    EXPECT_EQ(PanelWorld::shown(a), "2 s");
    // The row that was stepped rewrites its own text at once; the other row follows on the next
    // frame, by which time the value is stored and flushed.
    a.decrease();
    EXPECT_EQ(PanelWorld::shown(a), "1.5 s");
    p.w.step();
    EXPECT_EQ(PanelWorld::shown(b), "1.5 s");
    EXPECT_EQ(p.w.store.getFloat("settings.gaze.dwell"), 1.5f);
    EXPECT_FALSE(p.w.store.dirty());
}

TEST(SettingRow, AKeyRowTakesTheKeyFromAnotherNameAndResetBringsTheDefaultsBack) {
    PanelWorld p;
    p.settings->change("controls.key.Fire1", static_cast<float>(Key::Return));
    SettingRow& jump = p.row("controls.key.Jump");
    SettingRow& fire = p.row("controls.key.Fire1");
    jump.increase();  // Space is followed by Return in the key list
    p.w.step();
    EXPECT_EQ(PanelWorld::shown(jump), "Return");
    EXPECT_EQ(PanelWorld::shown(fire), "none");
    EXPECT_EQ(p.settings->buttonForKey(Key::Return), "Jump");

    SettingsPanel& panel = p.w.make("Panel").addComponent<SettingsPanel>();
    // A changed setting outside the controls shows the reach of the two resets: ResetControls
    // leaves it at 3, while ResetAll takes it back to 2 and empties the store rather than writing
    // defaults into it.
    p.settings->change("gaze.dwell", 3);
    panel.ResetControls();
    p.w.step();
    EXPECT_EQ(PanelWorld::shown(jump), "Space");
    EXPECT_EQ(p.settings->buttonForKey(Key::LeftControl), "Fire1");
    EXPECT_EQ(p.settings->get("gaze.dwell"), 3);
    panel.ResetAll();
    EXPECT_EQ(p.settings->get("gaze.dwell"), 2);
    EXPECT_TRUE(p.w.store.entries().empty());
}

// Presses keys at the start of the next frame, as the keyboard would.
struct Keyboard : InputBackend {
    void poll(Input& input, double) override {
        // Releasing before pressing lets a key queued for two frames running be pressed anew. The
        // exchange empties next, so a key queued once is down for a single frame.
        for (Key k : held) input.releaseKey(k);
        held = std::exchange(next, {});
        for (Key k : held) input.pressKey(k);
    }
    std::vector<Key> next, held;
};

TEST(SettingRow, AKeyRowChosenTakesTheNextKeyPressedAndEscapeKeepsItsKey) {
    PanelWorld p;
    Keyboard keys;
    p.w.world.setInputBackend(&keys);
    SettingRow& jump = p.row("controls.key.Jump");
    SettingRow& fire = p.row("controls.key.Fire1");

    // The key that chose the row, down in that very frame, is not taken.
    keys.next = {Key::Return};
    p.w.step();
    // Return went down in the step just run, yet the row is still listening after the next one,
    // because it waits for a fresh press.
    jump.listen();
    EXPECT_EQ(PanelWorld::shown(jump), "press a key");
    p.w.step();
    ASSERT_TRUE(jump.listening());
    keys.next = {Key::LeftControl};  // Fire1's key
    p.w.step();
    EXPECT_FALSE(jump.listening());
    EXPECT_EQ(PanelWorld::shown(jump), "LeftControl");
    p.w.step();
    EXPECT_EQ(PanelWorld::shown(fire), "none") << "the key moved from Fire1";
    EXPECT_EQ(p.w.store.getInt("settings.controls.key.Jump"), static_cast<int>(Key::LeftControl));

    jump.listen();
    p.w.step();
    keys.next = {Key::Escape};
    p.w.step();
    EXPECT_FALSE(jump.listening());
    EXPECT_EQ(PanelWorld::shown(jump), "LeftControl") << "Escape leaves the key as it was";

    SettingRow& dwell = p.row("gaze.dwell");
    dwell.listen();
    EXPECT_FALSE(dwell.listening()) << "only a key's row listens";
}

}  // namespace
}  // namespace dm
