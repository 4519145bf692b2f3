// The player's control and comfort settings on the real desktop devices (SDL's
// dummy driver, pushed events, a virtual pad): snap and smooth turning, inverted
// and faster look, swapped sticks, remapped buttons; and a level horizon.
#include "platform/input/head_tracking.hpp"
#include "platform/input/player_controls.hpp"
#include "platform/input/sdl_devices.hpp"
#include "support/sdl_session.hpp"
#include "support/test_world.hpp"
#include "support/virtual_pad.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace dm {
namespace {

using Set = std::vector<std::pair<const char*, const char*>>;

// Takes settings as text, by key, so the tests pass through the same parsing of values as other
// overrides do.
PlayerSettingValues valuesFor(const Set& set) {
    PlayerSettings s;
    for (auto [key, value] : set) s.override(key, value);
    return s.values();
}

struct Devices {
    // The device settings are worked out once, at construction, so each combination under test
    // needs its own Devices.
    explicit Devices(const Set& set) : devices(deviceSettingsFor(valuesFor(set))) {
        w.world.setInputBackend(&devices);
        // Handles the events waiting after SDL and the pad were set up, before a test moves a
        // stick or the mouse.
        frame();
    }
    // Events go to the devices before the step, since the step is what polls the backend. Handled
    // afterwards, they would count only in the next frame.
    void frame(double dt = 1.0 / 60) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) devices.handle(e);
        w.step(1, dt);
    }
    // Member order matters: SDL must be running before the devices and the pad are created, and
    // because destruction runs in reverse, it is shut down after both of them.
    test::SdlSession sdl;
    test::TestWorld w{{}, false};
    SdlDevices devices;
    test::VirtualPad pad;
};

// Compares the tables position by position, so the same bindings in another order count as
// different.
bool sameBindings(const DeviceSettings& a, const DeviceSettings& b) {
    if (a.bindings.size() != b.bindings.size()) return false;
    for (std::size_t i = 0; i < a.bindings.size(); ++i) {
        const Binding &x = a.bindings[i], &y = b.bindings[i];
        if (x.control != y.control || x.name != y.name || x.feeds != y.feeds || x.target != y.target ||
            x.scale != y.scale)
            return false;
    }
    return true;
}

TEST(PlayerControls, TheDefaultsGiveTheDevicesTheirOwnTable) {
    const DeviceSettings base = defaultDeviceSettings();
    const DeviceSettings d = deviceSettingsFor(PlayerSettingValues{});
    EXPECT_TRUE(sameBindings(d, base));
    EXPECT_EQ(d.mouseDegreesPerPixel, base.mouseDegreesPerPixel);
    EXPECT_EQ(d.mouseAxisPerPixel, base.mouseAxisPerPixel);
    EXPECT_EQ(d.stickDegreesPerSecond, base.stickDegreesPerSecond);
    EXPECT_EQ(d.invertPitch, base.invertPitch);
    // A step of 0 means that snap turning is off and the stick turns smoothly.
    EXPECT_EQ(d.snapTurnDegrees, 0);
}

TEST(PlayerControls, SnapTurningTurnsByExactlyItsStepOncePerPush) {
    for (const char* step : {"15", "30", "45"}) {
        SCOPED_TRACE(step);
        Devices d({{"comfort.turn", "snap"}, {"comfort.snapStep", step}});
        const float s = std::stof(step);
        std::vector<float> yaws;
        // Pushed right and held, let back, pushed right again, then pushed left.
        for (Sint16 x : {32767, 32767, 32767, 16000, 0, 30000, 0, -32768, -32768}) {
            d.pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, x);
            d.frame();
            yaws.push_back(d.devices.yaw());
        }
        // For a step of 30 the yaws are 30 five times, 60 twice, then 30 twice. Holding the stick
        // or easing it to 16000 adds nothing. A new turn needs the stick to return to the centre
        // first, and a push to the left takes one step off again.
        EXPECT_EQ(yaws, (std::vector<float>{s, s, s, s, s, 2 * s, 2 * s, s, s}));
    }
}

TEST(PlayerControls, SmoothTurningFollowsTheSpeedAndTheStickSensitivity) {
    struct Case {
        const char* speed;
        const char* sensitivity;
        float degreesInHalfASecond;
    };
    for (const Case& c : {Case{"120", "1", 60}, Case{"60", "1", 30}, Case{"90", "2", 90}}) {
        Devices d({{"comfort.turnSpeed", c.speed}, {"controls.stickSensitivity", c.sensitivity}});
        d.pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
        // Thirty frames of 1/60 s make half a second. At speed 90 with sensitivity 2 that is 90 *
        // 2 * 0.5 = 90 degrees.
        for (int i = 0; i < 30; ++i) d.frame();
        // The yaw is a sum of thirty small turns, so rounding calls for a tolerance here, unlike
        // the whole steps of snap turning.
        EXPECT_NEAR(d.devices.yaw(), c.degreesInHalfASecond, 0.01) << c.speed << " x" << c.sensitivity;
    }
}

TEST(PlayerControls, InvertFlipsThePitchOfMouseAndStickAndSensitivityScalesTheMouse) {
    struct Case {
        const char* invert;
        const char* mouse;
        float sign, scale;
    };
    // Changes one setting at a time against the plain first case, so a failure points to either
    // inversion or sensitivity.
    for (const Case& c : {Case{"off", "1", 1, 1}, Case{"on", "1", -1, 1}, Case{"off", "2", 1, 2}}) {
        SCOPED_TRACE(std::string(c.invert) + " x" + c.mouse);
        Devices d({{"controls.invertPitch", c.invert}, {"controls.mouseSensitivity", c.mouse}});
        test::SdlSession::mouseMotion(10, 20);
        d.frame();
        const DeviceSettings base = defaultDeviceSettings();
        // The expected yaw has no sign factor: inversion applies to pitch alone.
        EXPECT_FLOAT_EQ(d.devices.yaw(), 10 * base.mouseDegreesPerPixel * c.scale);
        EXPECT_FLOAT_EQ(d.devices.pitch(), c.sign * 20 * base.mouseDegreesPerPixel * c.scale);
        d.pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767);
        d.frame();
        d.frame();
        // Subtracting the mouse's share leaves the pitch added by the stick. Multiplying by the
        // sign makes one check serve both cases, as the inverted stick has to move the pitch the
        // other way.
        EXPECT_GT(c.sign * (d.devices.pitch() - c.sign * 20 * base.mouseDegreesPerPixel * c.scale), 0);
    }
}

TEST(PlayerControls, LeftHandedSwapsTheSticks) {
    Devices d(Set{{"controls.leftHanded", "on"}});
    d.pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL reports a stick pushed up as negative, yet Vertical must come out as +1.
    d.pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);  // right stick up: forward
    d.frame();
    d.frame();
    EXPECT_GT(d.devices.yaw(), 0);
    EXPECT_EQ(d.w.world.input().getAxis("Vertical"), 1);
    // The left stick is fully to the right at this point, so a Horizontal of 0 shows that it no
    // longer feeds movement, only turning.
    EXPECT_EQ(d.w.world.input().getAxis("Horizontal"), 0);
}

TEST(PlayerControls, RemappingMovesANameToANewKeyAndFreesTheOld) {
    PlayerSettings s;
    s.remapKey("Jump", Key::J);
    // Giving A to Fire2 has to take it away from Jump, or one press would trigger both.
    s.remapPad("Fire2", PadButton::A);  // A was Jump's
    test::SdlSession sdl;
    test::TestWorld w{{}, false};
    SdlDevices devices(deviceSettingsFor(s.values()));
    w.world.setInputBackend(&devices);
    auto frame = [&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) devices.handle(e);
        w.step();
    };
    const Input& in = w.world.input();
    test::SdlSession::key(SDL_SCANCODE_SPACE, true);
    frame();
    // Space is down but does nothing for Jump, so the new key replaced the old one and was not
    // added beside it.
    EXPECT_FALSE(in.getButton("Jump"));
    test::SdlSession::key(SDL_SCANCODE_J, true);
    frame();
    EXPECT_TRUE(in.getButtonDown("Jump"));
    test::SdlSession::key(SDL_SCANCODE_LCTRL, true);  // Fire1 keeps its own keys
    frame();
    EXPECT_TRUE(in.getButton("Fire1"));

    test::VirtualPad pad;
    // The pad is plugged in while the devices are already running. This frame lets them handle its
    // arrival before a button is pressed.
    frame();
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    frame();
    EXPECT_TRUE(in.getButtonDown("Fire2"));
    EXPECT_TRUE(in.getButton("Jump")) << "still held by J";
    pad.button(SDL_CONTROLLER_BUTTON_Y, true);  // Fire2's old button is free
    // With J let go, A and Y are still held on the pad. Jump going up below therefore proves that
    // neither of them feeds it.
    test::SdlSession::key(SDL_SCANCODE_J, false);
    frame();
    frame();
    EXPECT_FALSE(in.getButton("Jump"));
}

TEST(PlayerControls, ALevelHorizonTakesTheRollOutOfTheHead) {
    for (bool level : {false, true}) {
        test::TestWorld w;
        // The level horizon setting lives in this system, so it has to be in the world before the
        // step that turns the head.
        auto& settings = w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings;
        settings.override("comfort.levelHorizon", level ? "on" : "off");
        SceneObject& head = w.make("Head");
        head.addComponent<HeadTracking>();
        const Quat pose = euler(-15, 40, 25);  // looking up and right, head tilted
        w.world.input().setHeadPose(pose);
        w.step();
        const Transform& t = head.transform();
        // A level head has a right vector with no vertical part. Comparing with the flag tests
        // both ways: with the setting off, the tilt of 25 degrees must remain.
        EXPECT_EQ(std::abs(t.right().y) < 1e-5f, level);
        // Both are unit vectors, so a dot product of 1 means the same direction. Levelling may
        // remove roll but must leave yaw and pitch alone.
        EXPECT_NEAR(glm::dot(t.forward(), pose * vec::forward), 1, 1e-5f);  // still looks the same way
        if (!level) {
            // With the setting off the pose passes through unchanged, so exact equality is
            // expected.
            EXPECT_EQ(t.localRotation(), pose);
        }
    }
}

}  // namespace
}  // namespace dm
