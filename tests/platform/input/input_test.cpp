// Input: edge semantics shared by buttons, keys and mouse buttons; names; keys.
#include "platform/input/input.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dm {
namespace {

// One control seen through the Input API, so every device is held to the same rules.
struct Control {
    // Also serves as the suffix of the generated test names, so it must be unique and made of
    // characters that GoogleTest accepts in a name.
    std::string label;
    // These take the Input as an argument and hold none themselves, so one Control can be used
    // with the fresh Input of each test.
    std::function<void(Input&)> press, release;
    std::function<bool(const Input&)> held, down, up;
};

Control buttonControl() {
    return {"button",
            [](Input& i) { i.pressButton("Fire1"); },
            [](Input& i) { i.releaseButton("Fire1"); },
            [](const Input& i) { return i.getButton("Fire1"); },
            [](const Input& i) { return i.getButtonDown("Fire1"); },
            [](const Input& i) { return i.getButtonUp("Fire1"); }};
}

Control keyControl() {
    return {"key",
            [](Input& i) { i.pressKey(Key::Space); },
            [](Input& i) { i.releaseKey(Key::Space); },
            [](const Input& i) { return i.getKey(Key::Space); },
            [](const Input& i) { return i.getKeyDown(Key::Space); },
            [](const Input& i) { return i.getKeyUp(Key::Space); }};
}

// Uses button 2, the highest index that Input accepts.
Control mouseControl() {
    return {"mouse",
            [](Input& i) { i.pressMouse(2); },
            [](Input& i) { i.releaseMouse(2); },
            [](const Input& i) { return i.getMouseButton(2); },
            [](const Input& i) { return i.getMouseButtonDown(2); },
            [](const Input& i) { return i.getMouseButtonUp(2); }};
}

// Each test below runs once per Control, and GoogleTest builds a new fixture each time, so no held
// state or edge carries over.
class InputEdges : public testing::TestWithParam<Control> {
protected:
    // Checks the three queries together, because an edge is meaningful only next to the held
    // state: a tap, for instance, is down and up but not held.
    void expectState(bool held, bool down, bool up) {
        const Control& c = GetParam();
        EXPECT_EQ(c.held(input), held);
        EXPECT_EQ(c.down(input), down);
        EXPECT_EQ(c.up(input), up);
    }
    Input input;
};

TEST_P(InputEdges, DownHeldUpAcrossFrames) {
    const Control& c = GetParam();
    expectState(false, false, false);
    c.press(input);
    expectState(true, true, false);
    // Starting a frame clears the edges but not the held state; otherwise a control held for
    // several frames would appear to be let go.
    input.beginFrame();
    expectState(true, false, false);
    c.press(input);  // already held: no second edge
    expectState(true, false, false);
    c.release(input);
    // The up edge is visible as soon as the release arrives, and no down edge shows because
    // beginFrame() cleared it.
    expectState(false, false, true);
    input.beginFrame();
    expectState(false, false, false);
    c.release(input);  // already up: no edge
    expectState(false, false, false);
}

TEST_P(InputEdges, TapWithinOneFrameShowsBothEdges) {
    const Control& c = GetParam();
    c.press(input);
    c.release(input);
    // The control is no longer held, yet both edges remain until the next beginFrame(). Code that
    // looks once per frame can still notice a tap this short.
    expectState(false, true, true);
    input.beginFrame();
    expectState(false, false, false);
}

TEST_P(InputEdges, ReleaseAndPressAgainWithinOneFrame) {
    const Control& c = GetParam();
    c.press(input);
    input.beginFrame();
    c.release(input);
    c.press(input);
    // Held is true before and after, so the two edges are the only trace of the brief release.
    expectState(true, true, true);
}

INSTANTIATE_TEST_SUITE_P(Devices, InputEdges, testing::Values(buttonControl(), keyControl(), mouseControl()),
                         [](const auto& info) { return info.param.label; });

TEST(Input, ButtonsAreSeparateAndCaseSensitive) {
    Input input;
    input.pressButton("Fire1");
    // Input takes this axis name as a button too: it does not check names against a fixed list,
    // unlike the script parser.
    input.pressButton("Mouse X");
    EXPECT_TRUE(input.getButton("Fire1"));
    EXPECT_TRUE(input.getButton("Mouse X"));
    EXPECT_FALSE(input.getButton("fire1"));
    // A prefix of a pressed name does not match; names are compared whole.
    EXPECT_FALSE(input.getButton("Fire"));
    EXPECT_FALSE(input.getButtonDown("Jump"));
    input.releaseButton("Fire1");
    EXPECT_FALSE(input.getButton("Fire1"));
    EXPECT_TRUE(input.getButton("Mouse X"));
    EXPECT_FALSE(input.getKey(Key::A));
}

TEST(Input, BeginFrameKeepsAxesAndHeadPose) {
    Input input;
    // An axis that was never set reads as 0, and the head pose starts as the identity.
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.headPose(), identityQuat);
    input.setAxis("Horizontal", -0.5f);
    input.setAxis("Vertical", 1.0f);
    // The second value replaces the first; values set within a frame are not added up.
    input.setAxis("Horizontal", 0.25f);
    Quat pose = euler(10, 20, 30);
    input.setHeadPose(pose);
    // Axes and the head pose are levels, not edges, so they hold their last value until someone
    // sets a new one.
    input.beginFrame();
    EXPECT_EQ(input.getAxis("Horizontal"), 0.25f);
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.getAxis("vertical"), 0.0f);
    EXPECT_EQ(input.headPose(), pose);
}

TEST(Input, MouseButtonsOutsideZeroToTwo) {
    Input input;
    // Covers both sides of the valid range 0 to 2. Queries answer false for a bad index, while
    // presses and releases throw, so a wrong index is reported where input is fed in.
    for (int b : {-1, 3, 100}) {
        EXPECT_FALSE(input.getMouseButton(b));
        EXPECT_FALSE(input.getMouseButtonDown(b));
        EXPECT_FALSE(input.getMouseButtonUp(b));
        EXPECT_THROW(input.pressMouse(b), std::out_of_range);
        EXPECT_THROW(input.releaseMouse(b), std::out_of_range);
    }
    input.pressMouse(0);
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButton(1));
}

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
    // The loop relies on key values running from 0 without gaps up to Count, which is an end
    // marker and not a key.
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        auto key = static_cast<Key>(i);
        EXPECT_EQ(keyFromName(keyName(key)), key) << keyName(key);
    }
    // The end marker has no name, so asking for it is an error and not an empty string.
    EXPECT_THROW(keyName(Key::Count), std::logic_error);
}

TEST(KeyNames, AcceptedAndRejectedSpellings) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    // Single letters work in either case, but longer names must match exactly, so "space" fails.
    // The arrows go by "Up" and "Right", not by their enumerator names, and "10" fails because
    // only single digits are keys.
    const Case cases[] = {
        {"A", Key::A},           {"a", Key::A},        {"z", Key::Z},          {"0", Key::Alpha0},
        {"9", Key::Alpha9},      {"Space", Key::Space}, {"Up", Key::UpArrow},   {"Right", Key::RightArrow},
        {"LeftControl", Key::LeftControl},
        {"", std::nullopt},      {"space", std::nullopt}, {"UpArrow", std::nullopt}, {"AA", std::nullopt},
        {"10", std::nullopt},    {"-", std::nullopt},  {"RightControl", std::nullopt},
    };
    // The quotes in the message keep the empty name visible when that case fails.
    for (const auto& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << "'" << c.name << "'";
}

}  // namespace
}  // namespace dm
