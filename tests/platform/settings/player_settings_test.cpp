// The player's settings: their ranges, their keeping in the save store across a
// restart, what a bad stored value does, the command line, remapping and resets.
#include "platform/settings/player_settings.hpp"

#include "platform/store/pref_store.hpp"
#include "support/program.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace dm {
namespace {

using test::TempDir;

// One row per setting: a value it takes that is not its default, and values it refuses.
struct Case {
    // Settings under controls.key. and controls.pad. hold a key or button code, carried as a float
    // like the other values.
    const char* key;
    float good;
    std::vector<float> bad;
};

// Some refused values lie beyond a limit, such as 0.5 and 4.5 for gaze.dwell. Others fall between
// the allowed choices, such as 20 for comfort.snapStep or 0.5 for the on-off view.lensDistortion.
const Case kCases[] = {
    {"gaze.dwell", 1, {0.5f, 4.5f}},
    {"gaze.grace", 0.3f, {-0.1f, 0.6f}},
    {"gaze.confirm", 1, {2, -1}},
    {"gaze.reticleSize", 1.5f, {0.25f, 3}},
    {"view.ipd", 58, {54, 76}},
    {"view.lensDistortion", 0, {0.5f}},
    {"view.distortionK1", 0.1f, {-1.5f, 1.5f}},
    {"view.distortionK2", 0.3f, {-2, 2}},
    {"view.mode", 1, {2}},
    {"view.monoFov", 90, {30, 120}},
    {"comfort.turn", 1, {2}},
    {"comfort.turnSpeed", 180, {10, 400}},
    {"comfort.snapStep", 45, {20, 0, 90}},
    {"comfort.vignette", 0.5f, {-0.5f, 1.5f}},
    {"comfort.levelHorizon", 1, {3}},
    {"controls.invertPitch", 1, {7}},
    {"controls.mouseSensitivity", 2, {0, 5}},
    {"controls.stickSensitivity", 0.5f, {0.1f, 8}},
    {"controls.leftHanded", 1, {-3}},
    {"sound.master", 0.5f, {-0.1f, 1.1f}},
    {"sound.music", 0.2f, {2}},
    {"sound.effects", 0.7f, {-1}},
    {"sound.hrtf", 0, {5}},
    {"access.textSize", 150, {110, 200}},
    {"access.highContrastReticle", 1, {4}},
    {"access.subtitles", 1, {9}},
    {"access.shotPalette", 1, {2}},
    {"controls.key.Fire1", static_cast<float>(Key::F), {-2, 999}},
    {"controls.pad.Jump", static_cast<float>(PadButton::X), {-2, 99}},
};

// A new setting without a row in kCases fails here, so it can't miss the range and restart cases
// that run over that table. Key and button settings are exempt, with one row of each kind standing
// for the rest.
TEST(PlayerSettings, EveryListedSettingHasARowHere) {
    for (const SettingSpec& spec : PlayerSettings::specs()) {
        bool found = false;
        for (const Case& c : kCases) found = found || spec.key == c.key;
        if (spec.key.starts_with("controls.key.") || spec.key.starts_with("controls.pad.")) continue;
        EXPECT_TRUE(found) << spec.key;
    }
}

TEST(PlayerSettings, TheDocsListEverySetting) {
    // The key is looked for with its backquotes, because comfort.turn would otherwise be found
    // inside comfort.turnSpeed.
    const std::string docs = test::readAll(std::string(DUSKMERE_SOURCE_DIR) + "/docs/settings.md");
    for (const SettingSpec& spec : PlayerSettings::specs())
        EXPECT_NE(docs.find("`" + std::string(spec.key) + "`"), std::string::npos) << spec.key;
}

TEST(PlayerSettings, RangesAreCheckedAndARefusedValueChangesNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        PlayerSettings s;
        const float before = s.get(c.key);
        // The refused values come before the good one, so the value that must survive each of them
        // is still the default.
        for (float bad : c.bad) {
            EXPECT_THROW(s.change(c.key, bad), SettingError) << bad;
            EXPECT_EQ(s.get(c.key), before);
        }
        // Every ordered comparison with NaN is false, so a check that only asks whether a value is
        // too low or too high would let it in.
        EXPECT_THROW(s.change(c.key, std::nanf("")), SettingError);
        EXPECT_NE(c.good, before) << "the good value must differ from the default";
        s.change(c.key, c.good);
        EXPECT_EQ(s.get(c.key), c.good);
        EXPECT_TRUE(s.chosen(c.key));
    }
    PlayerSettings s;
    EXPECT_THROW(s.change("gaze.nothing", 1), SettingError);
}

TEST(PlayerSettings, AChangeIsStoredAndFlushedAndSurvivesARestart) {
    TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.key);
        // Each setting gets its own file, so a value left by an earlier row can't satisfy a later
        // one.
        const auto path = dir / (std::string(c.key) + ".sqlite");
        {
            // This store and its settings end with the block, so the reopening below sees only
            // what reached the file, as after a restart.
            auto store = PrefStore::open(path);
            // Left unflushed on purpose: the change() below has to carry this entry to the file
            // along with the setting.
            store->setInt("ic", 1234);
            PlayerSettings s;
            s.setStore(store.get());
            s.change(c.key, c.good);
            EXPECT_FALSE(store->dirty());  // flushed with the progress beside it
        }
        auto store = PrefStore::open(path);
        PlayerSettings s;
        std::vector<std::string> reports;
        s.load(*store, [&](const std::string& line) { reports.push_back(line); });
        EXPECT_EQ(s.get(c.key), c.good);
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(store->getInt("ic"), 1234);
        EXPECT_TRUE(store->hasKey(std::string(PlayerSettings::kStorePrefix) + c.key));
    }
}

TEST(PlayerSettings, ABadStoredValueIsReportedOnceAndTheDefaultStandsWithProgressKept) {
    struct Bad {
        const char* key;
        // Picks the type the value is stored as, since a number of the wrong type must be refused
        // even when it is in range.
        bool asFloat;
        float value;
    };
    const Bad cases[] = {
        {"gaze.dwell", true, 9},         // out of range
        {"gaze.dwell", false, 2},        // an integer where a float belongs
        {"gaze.confirm", true, 1},       // a float where an integer belongs
        {"comfort.snapStep", false, 20},  // not one of the steps
        {"view.ipd", true, -INFINITY},
    };
    TempDir dir;
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.key);
        const auto path = dir / "bad.sqlite";
        // The rows share one file name, and gaze.dwell comes up twice, so leftovers from the row
        // before must go.
        std::filesystem::remove(path);
        const std::string key = std::string(PlayerSettings::kStorePrefix) + b.key;
        {
            auto store = PrefStore::open(path);
            store->setInt("ic", 777);
            store->setInt("Bought27", 1);
            if (b.asFloat)
                store->setFloat(key, b.value);
            else
                store->setInt(key, static_cast<int>(b.value));
            store->flush();
        }
        std::vector<std::string> reports;
        auto report = [&](const std::string& line) { reports.push_back(line); };
        auto store = PrefStore::open(path);
        PlayerSettings s;
        s.load(*store, report);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(b.key), std::string::npos) << reports[0];
        // The default is taken from untouched settings, so this case needs no edit when a default
        // changes.
        EXPECT_EQ(s.get(b.key), PlayerSettings().get(b.key));
        EXPECT_FALSE(s.chosen(b.key));
        EXPECT_EQ(store->getInt("ic"), 777);
        EXPECT_EQ(store->getInt("Bought27"), 1);
        // Once flushed (with the next save) the bad value is gone for good.
        store->flush();
        auto again = PrefStore::open(path);
        PlayerSettings s2;
        // The same report list is passed again, so a count still at 1 means this second load found
        // nothing to complain about.
        s2.load(*again, report);
        EXPECT_EQ(reports.size(), 1u);
    }
}

TEST(PlayerSettings, LoadingAFreshStoreWritesNothing) {
    PrefStore store;
    store.setInt("ft", 1);
    // Clears the dirty mark left by setInt(), so a dirty store after load() could only be the
    // load's doing.
    store.flush();
    PlayerSettings s;
    s.load(store, [](const std::string& line) { ADD_FAILURE() << line; });
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.entries().size(), 1u);
}

TEST(PlayerSettings, CommandLineValuesParseByNameAndAreNotStored) {
    struct Parse {
        const char* key;
        const char* text;
        float value;
    };
    // Words stand for numbers: on is 1, off is 0, snap is 1 and larger is 150. Keys go by their
    // names.
    const Parse good[] = {{"gaze.dwell", "1.5", 1.5f},    {"gaze.confirm", "on", 1},  {"sound.hrtf", "off", 0},
                          {"comfort.turn", "snap", 1},    {"comfort.snapStep", "45", 45},
                          {"access.textSize", "larger", 150}, {"controls.key.Jump", "E", static_cast<float>(Key::E)}};
    PrefStore store;
    PlayerSettings s;
    // A store is attached so that the empty one further down proves something: change() would have
    // written to it, and override() does not.
    s.setStore(&store);
    for (const Parse& p : good) {
        s.override(p.key, p.text);
        EXPECT_EQ(s.get(p.key), p.value) << p.key;
    }
    EXPECT_TRUE(store.entries().empty());
    // In turn: out of range, not a number, not a known word, no such setting, and not one of the
    // steps.
    for (auto [key, text] : {std::pair{"gaze.dwell", "5"}, {"gaze.dwell", "fast"}, {"gaze.confirm", "maybe"},
                             {"gaze.nope", "1"}, {"comfort.snapStep", "20"}})
        EXPECT_THROW(s.override(key, text), SettingError) << key << "=" << text;
}

TEST(PlayerSettings, RemappingMovesANameToANewKeyAndFreesTheOld) {
    PrefStore store;
    PlayerSettings s;
    s.setStore(&store);
    ASSERT_EQ(s.buttonForKey(Key::Space), "Jump");
    s.remapKey("Jump", Key::J);
    // Both directions are checked because a name holds one key at a time: gaining J must also give
    // up Space.
    EXPECT_EQ(s.buttonForKey(Key::J), "Jump");
    EXPECT_EQ(s.buttonForKey(Key::Space), "");
    // A key already held by another name is taken from it.
    s.remapKey("Fire1", Key::J);
    EXPECT_EQ(s.buttonForKey(Key::J), "Fire1");
    // -1 means that no key is bound. Jump lost J to Fire1 and does not fall back to Space.
    EXPECT_EQ(s.get("controls.key.Jump"), -1);
    EXPECT_EQ(s.buttonForKey(Key::LeftControl), "");
    // A belonged to Jump, so this takes it away in the same manner as for keys, and Y, which Fire2
    // held, is left free.
    s.remapPad("Fire2", PadButton::A);
    EXPECT_EQ(s.buttonForPad(PadButton::A), "Fire2");
    EXPECT_EQ(s.get("controls.pad.Jump"), -1);
    EXPECT_EQ(s.buttonForPad(PadButton::Y), "");
    // Each remap has already flushed the store, including the entry of the name that lost its key.
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.getInt("settings.controls.key.Fire1"), static_cast<int>(Key::J));
    // Only names that have a setting can be remapped, and Crouch has none.
    EXPECT_THROW(s.remapKey("Crouch", Key::C), SettingError);

    // Resets the settings whose names start with this prefix. Their stored entries are removed
    // rather than overwritten with defaults, which is why the store ends up empty.
    s.reset("controls.");
    EXPECT_EQ(s.buttonForKey(Key::Space), "Jump");
    EXPECT_EQ(s.buttonForKey(Key::LeftControl), "Fire1");
    EXPECT_EQ(s.buttonForPad(PadButton::A), "Jump");
    EXPECT_EQ(s.buttonForPad(PadButton::RightTrigger), "Fire1");
    EXPECT_TRUE(store.entries().empty());
}

TEST(PlayerSettings, ResetAllLeavesTheGamesKeysAlone) {
    PrefStore store;
    store.setInt("ic", 50);
    PlayerSettings s;
    s.setStore(&store);
    s.change("gaze.dwell", 3);
    s.change("sound.master", 0.2f);
    // An empty prefix matches all settings, but only entries kept under the settings' own store
    // prefix are removed, so ic remains.
    s.reset("");
    EXPECT_EQ(s.get("gaze.dwell"), 2);
    EXPECT_FALSE(s.chosen("gaze.dwell"));
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.getInt("ic"), 50);
}

}  // namespace
}  // namespace dm
