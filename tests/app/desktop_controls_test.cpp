// The keys every player expects and the window's focus, through SDL's real event
// queue (dummy video driver), on the game's own level and menu.
#include "app/desktop/desktop_controls.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/input/sdl_devices.hpp"
#include "support/content_world.hpp"
#include "support/sdl_session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace dm {
namespace {

using S = test::SdlSession;

struct DesktopTest : ::testing::Test {
    DesktopTest() {
        devices.settings().mouseDegreesPerPixel = 1;  // aim in whole degrees
        w.world->setInputBackend(&devices);
        w.store.setInt("curlvl", 1);
        w.load(2);
        w.step();
    }
    // One desktop frame: events, the controls, then the game.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) controls.handle(e);
            controls.beforeFrame(kDt);
            w.world->frame(kDt);
        }
    }
    void tap(SDL_Scancode key) {
        S::key(key, true);
        S::key(key, false);
        frame();
    }
    float timeScale() const { return w.world->time().timeScale(); }
    AudioSystem& sound() { return audio(*w.world); }

    static constexpr double kDt = 1.0 / 60;
    test::SdlSession sdl;
    test::ContentWorld w;
    SdlDevices devices;
    std::vector<std::string> said;
    DesktopControls controls{*w.world, devices, &w.store, {{}, {}, [this](const std::string& s) { said.push_back(s); }}};
};

TEST_F(DesktopTest, EscapeStopsTimeAndSoundUnderThePanelAndKeepsProgress) {
    SceneObject* player = w.find("Player");
    ASSERT_NE(player, nullptr);
    S::key(SDL_SCANCODE_W, true);  // walking when the pause comes
    frame(5);
    w.store.setInt("probe", 7);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(controls.paused());
    EXPECT_EQ(timeScale(), 0);
    EXPECT_TRUE(sound().suspended());
    EXPECT_FALSE(w.store.dirty()) << "a pause writes down what the game wrote";
    ASSERT_NE(controls.panel().board(), nullptr);
    Vec3 at = player->transform().position();
    double clock = w.world->time().clock();
    frame(60);
    EXPECT_EQ(player->transform().position(), at);
    EXPECT_EQ(w.world->time().clock(), clock);

    // The game's mute is its own: resuming brings back the time scale, not the sound.
    sound().setPaused(true);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(controls.paused());
    EXPECT_EQ(timeScale(), 1);
    EXPECT_FALSE(sound().suspended());
    EXPECT_TRUE(sound().paused());
    EXPECT_EQ(controls.panel().board(), nullptr);
    frame(5);
    EXPECT_NE(player->transform().position(), at);
}

TEST_F(DesktopTest, LosingFocusPausesAndLetsGoAndRegainingItDoesNotResume) {
    S::mouseButton(SDL_BUTTON_LEFT, true);
    frame();
    ASSERT_TRUE(w.world->input().getButton("Fire1"));
    S::window(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    EXPECT_TRUE(controls.paused());
    EXPECT_TRUE(sound().suspended());
    EXPECT_FALSE(w.world->input().getButton("Fire1"));
    S::window(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame(10);
    EXPECT_TRUE(controls.paused());
    EXPECT_EQ(timeScale(), 0);
}

TEST_F(DesktopTest, TheGameSettingTheTimeScaleWhilePausedWaitsForTheResume) {
    tap(SDL_SCANCODE_ESCAPE);
    w.world->setTimeScale(0.5f);  // as the end of the victory freeze does
    frame();
    EXPECT_EQ(timeScale(), 0);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(timeScale(), 0.5f);
}

// The board's rows stand 2 m ahead at heights 0.2, 0, -0.2 and -0.4: looking up
// 6 degrees rests on Resume, down 6 on To menu, down 11 on Quit.
struct GazeCase {
    int pitchPixels;
    PauseChoice choice;
};

TEST_F(DesktopTest, GazingAtAButtonForTheRingsTimeInRealTimePressesIt) {
    const GazeCase cases[] = {{-6, PauseChoice::Resume}, {6, PauseChoice::ToMenu}};
    for (const GazeCase& c : cases) {
        SCOPED_TRACE(c.pitchPixels);
        w.load(2);
        frame();
        tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(controls.paused());
        S::mouseMotion(0, c.pitchPixels);
        frame(60);  // one second: half the ring
        EXPECT_TRUE(controls.paused());
        S::mouseMotion(0, -c.pitchPixels);  // away and back empties the ring
        frame(5);
        S::mouseMotion(0, c.pitchPixels);
        frame(100);
        EXPECT_TRUE(controls.paused());
        frame(30);
        EXPECT_FALSE(controls.paused());
        EXPECT_EQ(timeScale(), 1);
        EXPECT_EQ(w.world->activeScene(), c.choice == PauseChoice::ToMenu ? 1 : 2);
        S::mouseMotion(0, -c.pitchPixels);
        frame();
    }
}

TEST_F(DesktopTest, AClickOrReturnPressesTheGazedButtonAtOnce) {
    tap(SDL_SCANCODE_ESCAPE);
    S::mouseMotion(0, -6);
    frame();
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(controls.paused()) << "Return on Resume";
    S::mouseMotion(0, 6);  // level again, so the next board stands as the first
    frame();
    tap(SDL_SCANCODE_ESCAPE);
    S::mouseMotion(0, -3);  // between Resume and Recenter: nothing under the gaze
    frame();
    S::mouseButton(SDL_BUTTON_LEFT, true);
    frame();
    EXPECT_TRUE(controls.paused());
    S::mouseButton(SDL_BUTTON_LEFT, false);
    S::mouseMotion(0, 9);  // To menu
    frame();
    S::mouseButton(SDL_BUTTON_LEFT, true);
    S::mouseButton(SDL_BUTTON_LEFT, false);
    frame(2);
    EXPECT_FALSE(controls.paused());
    EXPECT_EQ(w.world->activeScene(), 1);
}

TEST_F(DesktopTest, QuitFromThePanelWritesProgressAndEndsTheGame) {
    tap(SDL_SCANCODE_ESCAPE);
    w.store.setInt("probe", 3);
    S::mouseMotion(0, 11);
    frame(125);
    EXPECT_TRUE(w.world->quitRequested());
    EXPECT_FALSE(w.store.dirty());
}

TEST_F(DesktopTest, RecenterTurnsTheViewAheadWithoutAPause) {
    S::mouseMotion(40, 10);
    frame();
    // Read at the start of the frame, the motion has turned the head camera by its end.
    SceneObject* head = w.find("Viewer/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_LT(angle(head->transform().localRotation(), euler(10, 40, 0)), 0.01f);
    tap(SDL_SCANCODE_R);
    EXPECT_FALSE(controls.paused());
    EXPECT_EQ(devices.yaw(), 0);
    EXPECT_EQ(devices.pitch(), 10);
}

TEST(Screenshots, GoToTheUsersPicturesFolderUnderANewName) {
    namespace fs = std::filesystem;
    fs::path home = fs::temp_directory_path() / "duskmere-pictures-test";
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    EXPECT_EQ(picturesDirectory(nullptr, nullptr, home.c_str()), home / "Pictures");
    std::ofstream(home / ".config" / "user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(picturesDirectory(nullptr, nullptr, home.c_str()), home / "Bilder");
    EXPECT_EQ(picturesDirectory("/srv/shots", nullptr, home.c_str()), "/srv/shots");
    EXPECT_EQ(picturesDirectory("relative", nullptr, home.c_str()), home / "Bilder");
    EXPECT_EQ(picturesDirectory(nullptr, (home / "elsewhere").c_str(), home.c_str()), home / "Pictures");

    EXPECT_EQ(screenshotPath(home, "20261223-120000"), home / "duskmere-20261223-120000.png");
    std::ofstream(home / "duskmere-20261223-120000.png") << "x";
    EXPECT_EQ(screenshotPath(home, "20261223-120000"), home / "duskmere-20261223-120000-2.png");
    fs::remove_all(home);
}

}  // namespace
}  // namespace dm
