// Desktop devices through SDL's real event queue (dummy video driver) and virtual
// game controllers: the game's names, the head pose, hot-plugging and rumble.
#include "platform/input/sdl_devices.hpp"
#include "support/sdl_session.hpp"
#include "support/virtual_pad.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace dm {
namespace {

struct DevicesTest : ::testing::Test {
    DevicesTest() { w.world.setInputBackend(&devices); }

    // Events of this frame reach the game in this frame, as in the desktop loop.
    void frame(double dt = 1.0 / 60) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) devices.handle(e);
        w.step(1, dt);
    }
    Input& in() { return w.world.input(); }
    float headAngleFrom(float pitch, float yaw) { return angle(in().headPose(), euler(pitch, yaw, 0)); }

    test::SdlSession sdl;
    test::TestWorld w{{}, false};
    SdlDevices devices;
};

struct Press {
    const char* what;
    std::function<void(bool)> press;
    const char* button;
};

TEST_F(DevicesTest, KeysAndMouseButtonsHoldThenReleaseTheNamedButtons) {
    using S = test::SdlSession;
    const Press cases[] = {
        {"Space", [](bool d) { S::key(SDL_SCANCODE_SPACE, d); }, "Jump"},
        {"Left Ctrl", [](bool d) { S::key(SDL_SCANCODE_LCTRL, d); }, "Fire1"},
        {"left mouse", [](bool d) { S::mouseButton(SDL_BUTTON_LEFT, d); }, "Fire1"},
        {"right mouse", [](bool d) { S::mouseButton(SDL_BUTTON_RIGHT, d); }, "Fire2"},
        {"Q", [](bool d) { S::key(SDL_SCANCODE_Q, d); }, "Fire2"},
        {"Tab", [](bool d) { S::key(SDL_SCANCODE_TAB, d); }, "Fire2"},
    };
    for (const Press& c : cases) {
        SCOPED_TRACE(c.what);
        c.press(true);
        frame();
        EXPECT_TRUE(in().getButtonDown(c.button));
        EXPECT_TRUE(in().getButton(c.button));
        frame();
        EXPECT_FALSE(in().getButtonDown(c.button));
        EXPECT_TRUE(in().getButton(c.button));
        c.press(false);
        frame();
        EXPECT_TRUE(in().getButtonUp(c.button));
        EXPECT_FALSE(in().getButton(c.button));
    }
}

TEST_F(DevicesTest, MovementKeysGiveTheAxes) {
    struct Case {
        SDL_Scancode key;
        const char* axis;
        float value;
    };
    const Case cases[] = {{SDL_SCANCODE_W, "Vertical", 1},   {SDL_SCANCODE_S, "Vertical", -1},
                          {SDL_SCANCODE_UP, "Vertical", 1},  {SDL_SCANCODE_DOWN, "Vertical", -1},
                          {SDL_SCANCODE_D, "Horizontal", 1}, {SDL_SCANCODE_A, "Horizontal", -1},
                          {SDL_SCANCODE_RIGHT, "Horizontal", 1}, {SDL_SCANCODE_LEFT, "Horizontal", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        test::SdlSession::key(c.key, true);
        frame();
        EXPECT_EQ(in().getAxis(c.axis), c.value);
        test::SdlSession::key(c.key, false);
        frame();
        EXPECT_EQ(in().getAxis(c.axis), 0);
    }
    // Opposite keys cancel; W and Up together stay at full speed.
    test::SdlSession::key(SDL_SCANCODE_W, true);
    test::SdlSession::key(SDL_SCANCODE_UP, true);
    frame();
    EXPECT_EQ(in().getAxis("Vertical"), 1);
    test::SdlSession::key(SDL_SCANCODE_S, true);
    frame();
    EXPECT_EQ(in().getAxis("Vertical"), 0);
}

TEST_F(DevicesTest, AButtonHeldByTwoControlsStaysHeldUntilBothLetGo) {
    test::SdlSession::mouseButton(SDL_BUTTON_LEFT, true);
    test::SdlSession::key(SDL_SCANCODE_LCTRL, true);
    frame();
    test::SdlSession::mouseButton(SDL_BUTTON_LEFT, false);
    frame();
    EXPECT_TRUE(in().getButton("Fire1"));
    EXPECT_FALSE(in().getButtonUp("Fire1"));
    test::SdlSession::key(SDL_SCANCODE_LCTRL, false);
    frame();
    EXPECT_TRUE(in().getButtonUp("Fire1"));
}

TEST_F(DevicesTest, ATapWithinOneFrameIsSeenAndKeysReachTheGamesOwnKeys) {
    test::SdlSession::key(SDL_SCANCODE_SPACE, true);
    test::SdlSession::key(SDL_SCANCODE_SPACE, false);
    test::SdlSession::key(SDL_SCANCODE_L, true);
    test::SdlSession::key(SDL_SCANCODE_LCTRL, true);
    test::SdlSession::mouseButton(SDL_BUTTON_RIGHT, true);
    frame();
    EXPECT_TRUE(in().getButtonDown("Jump"));
    EXPECT_TRUE(in().getButtonUp("Jump"));
    EXPECT_TRUE(in().getKeyDown(Key::L));
    EXPECT_TRUE(in().getKey(Key::LeftControl));
    EXPECT_TRUE(in().getMouseButton(1));
    // Focus loss lets go of everything: nothing stays stuck down.
    devices.releaseAll();
    frame();
    EXPECT_FALSE(in().getKey(Key::L));
    EXPECT_FALSE(in().getKey(Key::LeftControl));
    EXPECT_FALSE(in().getMouseButton(1));
    EXPECT_TRUE(in().getButtonUp("Fire1"));
}

TEST_F(DevicesTest, MouseMotionTurnsTheHeadAndFeedsTheMouseAxes) {
    test::SdlSession::mouseMotion(60, 20);
    test::SdlSession::mouseMotion(40, 0);
    frame();
    // 0.15 degrees a pixel; mouse down looks down (positive pitch).
    EXPECT_NEAR(devices.yaw(), 15, 1e-4);
    EXPECT_NEAR(devices.pitch(), 3, 1e-4);
    EXPECT_LT(headAngleFrom(3, 15), 0.01f);
    EXPECT_FLOAT_EQ(in().getAxis("Mouse X"), 10);
    EXPECT_FLOAT_EQ(in().getAxis("Mouse Y"), -2);
    frame();
    EXPECT_EQ(in().getAxis("Mouse X"), 0);  // motion is per frame
    EXPECT_LT(headAngleFrom(3, 15), 0.01f);
}

TEST_F(DevicesTest, PitchClampsAndRecenterKeepsItWhileYawReturnsAhead) {
    test::SdlSession::mouseMotion(300, 2000);
    frame();
    EXPECT_FLOAT_EQ(devices.pitch(), 85);
    test::SdlSession::mouseMotion(0, -4000);
    frame();
    EXPECT_FLOAT_EQ(devices.pitch(), -85);
    test::SdlSession::mouseMotion(0, 400);  // 60 degrees back down
    frame();
    devices.recenter();
    frame();
    EXPECT_EQ(devices.yaw(), 0);
    EXPECT_FLOAT_EQ(devices.pitch(), -25);
    EXPECT_LT(headAngleFrom(-25, 0), 0.01f);

    devices.settings().invertPitch = true;
    test::SdlSession::mouseMotion(0, 100);
    frame();
    EXPECT_FLOAT_EQ(devices.pitch(), -40);
}

TEST_F(DevicesTest, WindowKeysBecomeCommandsOnPressOnly) {
    test::SdlSession::key(SDL_SCANCODE_ESCAPE, true);
    test::SdlSession::key(SDL_SCANCODE_ESCAPE, false);
    test::SdlSession::key(SDL_SCANCODE_R, true);
    test::SdlSession::key(SDL_SCANCODE_F11, true);
    test::SdlSession::key(SDL_SCANCODE_F12, true);
    frame();
    EXPECT_EQ(devices.takeCommands(), (std::vector<std::string>{"pause", "recenter", "fullscreen", "screenshot"}));
    EXPECT_TRUE(devices.takeCommands().empty());
}

TEST_F(DevicesTest, APlayersOwnMappingsAreReadFromTheConfigFolder) {
    namespace fs = std::filesystem;
    fs::path config = fs::temp_directory_path() / "duskmere-mappings-test";
    fs::remove_all(config);
    EXPECT_EQ(SdlDevices::mappingsFile(config.c_str(), "/home/x"), config / "duskmere" / "gamecontrollerdb.txt");
    EXPECT_EQ(SdlDevices::mappingsFile(nullptr, "/home/x"), "/home/x/.config/duskmere/gamecontrollerdb.txt");
    std::string problem;
    fs::path file = SdlDevices::mappingsFile(config.c_str(), nullptr);
    EXPECT_EQ(devices.addControllerMappings(file, problem), 0) << "no file is no mapping";
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "# a pad of the player's own\n"
                        << "03000000aaaa0000bbbb000000000000,Home Made Pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
    EXPECT_EQ(devices.addControllerMappings(file, problem), 1) << problem;
    EXPECT_TRUE(problem.empty());
    SDL_JoystickGUID guid = SDL_JoystickGetGUIDFromString("03000000aaaa0000bbbb000000000000");
    char* mapping = SDL_GameControllerMappingForGUID(guid);
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Home Made Pad"), std::string::npos);
    SDL_free(mapping);
    fs::remove_all(config);
}

TEST(DeadZone, CutsTheMiddleAndRescalesTheRest) {
    struct Case {
        float in, zone, out;
    };
    const Case cases[] = {{0.1f, 0.2f, 0}, {-0.2f, 0.2f, 0}, {0.6f, 0.2f, 0.5f}, {-1, 0.2f, -1}, {1, 0, 1}, {0.5f, 1, 0}};
    for (const Case& c : cases) EXPECT_NEAR(applyDeadZone(c.in, c.zone), c.out, 1e-6) << c.in << " " << c.zone;
}

using test::VirtualPad;

TEST_F(DevicesTest, APadPluggedInWhilePlayingMovesJumpsFiresAndRumbles) {
    frame();
    ASSERT_EQ(devices.padCount(), 0);
    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    frame();
    ASSERT_EQ(devices.padCount(), 1);

    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);   // stick up: forward
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);     // inside the dead zone
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    frame();
    EXPECT_TRUE(in().getButtonDown("Jump"));
    EXPECT_TRUE(in().getButtonDown("Fire2"));
    EXPECT_TRUE(in().getButton("Fire1"));
    EXPECT_EQ(in().getAxis("Vertical"), 1);
    EXPECT_EQ(in().getAxis("Horizontal"), 0);

    in().requestRumble();
    frame();
    ASSERT_EQ(pad.rumbles.size(), 1u);
    EXPECT_GT(pad.rumbles[0], 0);

    // Pulled out while held: the game sees the buttons let go and the stick centred.
    pad.unplug();
    frame();
    EXPECT_EQ(devices.padCount(), 0);
    EXPECT_TRUE(in().getButtonUp("Jump"));
    EXPECT_FALSE(in().getButton("Fire1"));
    EXPECT_EQ(in().getAxis("Vertical"), 0);

    VirtualPad again;
    frame();
    EXPECT_EQ(devices.padCount(), 1);
    again.button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_TRUE(in().getButtonDown("Jump"));
}

TEST_F(DevicesTest, TheRightStickTurnsTheHeadAtASteadyRate) {
    VirtualPad pad;
    frame();
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    for (int i = 0; i < 30; ++i) frame(1.0 / 60);
    // Half a second at 120 degrees a second; the first frame has no elapsed time yet.
    EXPECT_NEAR(devices.yaw(), 60, 0.01);
    EXPECT_EQ(devices.pitch(), 0);
    EXPECT_EQ(devices.stickTurning(), 1) << "the comfort vignette follows a stick turn";
    devices.settings().snapTurnDegrees = 30;
    EXPECT_EQ(devices.stickTurning(), 0) << "a snap turn is the comfortable way";
    devices.settings().snapTurnDegrees = 0;
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    for (int i = 0; i < 60; ++i) frame(1.0 / 60);
    EXPECT_NEAR(devices.yaw(), 60, 0.01);
    EXPECT_NEAR(devices.pitch(), 85, 0.01);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    frame();
    EXPECT_EQ(devices.stickTurning(), 0);
}

}  // namespace
}  // namespace dm
