// The scene-flow screens: the logo's fade steps, the loading bar and screen, the
// rising closing text, the scene requests and the outside links.
#include "menus/endscene.hpp"
#include "menus/eula.hpp"
#include "menus/link_to_app_store.hpp"
#include "menus/load_credits.hpp"
#include "menus/load_menu_scene.hpp"
#include "menus/loading_bar.hpp"
#include "menus/loading_screen.hpp"
#include "menus/logo_fade.hpp"
#include "menus/privacy_policy.hpp"
#include "menus/ui_selector.hpp"
#include "platform/links/links.hpp"
#include "platform/ui/image.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dm {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Seven empty scenes; records which were loaded.
struct SceneLog : SceneSource {
    int sceneCount() const override { return 7; }
    // The index is noted when a scene is built, not when it is asked for, so the tests can tell a
    // pending request from a load that has happened.
    void buildScene(World&, int index) override { loaded.push_back(index); }
    std::vector<int> loaded;
};

struct FlowWorld {
    explicit FlowWorld(Settings settings = {}) : tw(std::move(settings)) { tw.world.setSceneSource(&scenes); }
    // Declared before the world that keeps its address, so it is built first and destroyed last.
    SceneLog scenes;
    test::TestWorld tw;
};

// --- the logo ---

struct LogoTest : ::testing::Test {
    // The references are filled in before endBuild, so the fade has its panel, container and image
    // from its first frame. The panel starts hidden and the image fully transparent, the state the
    // fade sets out from.
    LogoTest() {
        World& w = flow.tw.world;
        w.beginBuild();
        SceneObject& root = w.createObject("Menu");
        panel = &w.createObject("MainPanel", &root);
        panel->setActive(false);
        container = &w.createObject("LogoContainer", &root);
        image = &w.createObject("Logo", container).addComponent<Image>();
        image->color = {0.2f, 0.4f, 0.6f, 0};
        logo = &root.addComponent<LogoFade>();
        logo->MainPanel = panel;
        logo->LogoContainer = container;
        logo->Endimage = image;
        w.endBuild(root);
    }

    // Runs frames until the logo is done or the limit, noting each new opacity shown.
    void run(int limit = 2000) {
        // The fade shows its end by deactivating the container; the limit stops a fade that does
        // not get there.
        for (int i = 0; i < limit && container->activeSelf(); ++i) {
            float before = image->color.a;
            flow.tw.step();
            // Frames in which the fade waits leave the opacity unchanged and add nothing, so the
            // list holds one entry a step and lacks the starting 0.
            if (image->color.a != before) shown.push_back(image->color.a);
        }
    }

    FlowWorld flow;
    SceneObject* panel = nullptr;
    SceneObject* container = nullptr;
    Image* image = nullptr;
    LogoFade* logo = nullptr;
    std::vector<float> shown;
};

// Steps of 0.025 explain the numbers: 41 of them reach 1.025, and 42 back down from there end at
// -0.025, so both fades go one step past their end.
TEST_F(LogoTest, FadesInFortyOneStepsAndOutFortyTwoInThirtyTwoBitFloats) {
    run();
    ASSERT_FALSE(container->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    // The peak's position counts from 0, hence the + 1 to get the number of steps up; what follows
    // the peak is the way down.
    auto peak = std::max_element(shown.begin(), shown.end());
    EXPECT_EQ(peak - shown.begin() + 1, 41);  // steps up, the last at about 1.025
    EXPECT_EQ(shown.end() - peak - 1, 42);    // steps down, the last at about -0.025
    EXPECT_NEAR(*peak, 1.025f, 1e-4f);
    EXPECT_NEAR(shown.back(), -0.025f, 1e-4f);
    EXPECT_EQ(image->color.r, 0.2f);  // only the opacity follows the fade
}

TEST_F(LogoTest, HoldsTheFullLogoForOneAndAHalfSeconds) {
    logo->FadeInDuration = 0.05f;
    logo->FadeOutDuration = 0.05f;
    double peakAt = -1;
    double firstDownAt = -1;
    while (container->activeSelf()) {
        float before = image->color.a;
        flow.tw.step();
        // The rise overshoots 1, so the first opacity above 1 is taken as the peak. A time of -1
        // means not seen yet, which keeps later frames from overwriting the first find.
        if (image->color.a > 1 && peakAt < 0) peakAt = flow.tw.world.time().clock();
        if (image->color.a < before && firstDownAt < 0) firstDownAt = flow.tw.world.time().clock();
    }
    // The gap is the 1.5 s hold plus one 0.05 s wait, 1.55 s in all. The tolerance is 1.5 / 60 =
    // 0.025 s, because a change can show only when a frame runs.
    EXPECT_NEAR(firstDownAt - peakAt, 1.5 + 0.05, 1.5 / 60);
}

TEST_F(LogoTest, WithNeitherFadeSetItWaitsAFrameAtATimeAndGoesOnWhenOneIsSet) {
    logo->FadeIn = false;
    run(300);  // a loop that never waits would hang here
    EXPECT_TRUE(container->activeSelf());
    EXPECT_THAT(shown, IsEmpty());

    logo->fa = 0.05f;
    // Set while the component is already running: the waiting fade must notice the flag on a later
    // frame, then go on to hide the logo and show the panel.
    logo->FadeOut = true;
    run();
    EXPECT_FALSE(container->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
}

// --- loading screens ---

TEST(LoadingBarTest, FillsOverFiveSecondsThenRequestsTheMenuTheNextFrame) {
    // Sixteen steps of 0.3 s give 4.8 s, and 4.8 / 5 = 0.96. The seventeenth reaches 5.1 s, which
    // would be 1.02, yet the fill reads exactly 1. The request waits for the following frame, so
    // the full bar is there for one frame before the scene changes.
    FlowWorld flow;
    SceneObject& bar = flow.tw.make("Bar");
    Image& image = bar.addComponent<Image>();
    loading& timer = bar.addComponent<loading>();
    timer.maxTime = 3;  // ignored: cleared at start

    flow.tw.step(16, 0.3);  // 4.8 s
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.96f);
    EXPECT_EQ(timer.maxTime, 0);
    flow.tw.step(1, 0.3);  // 5.1 s: the last fill
    EXPECT_EQ(image.fillAmount(), 1);
    EXPECT_THAT(flow.scenes.loaded, IsEmpty());
    flow.tw.step(1, 0.3);
    EXPECT_THAT(flow.scenes.loaded, ElementsAre(1));
}

TEST(LoadingBarTest, StandsStillWhileTheTimeScaleIsZero) {
    FlowWorld flow;
    SceneObject& bar = flow.tw.make("Bar");
    Image& image = bar.addComponent<Image>();
    bar.addComponent<loading>();
    flow.tw.world.setTimeScale(0);
    flow.tw.run(10);
    EXPECT_EQ(image.fillAmount(), 0);
    EXPECT_THAT(flow.scenes.loaded, IsEmpty());
}

TEST(LoadingScreenTest, ReturnsToTheMenuAfterOneAndAHalfGameSecondsAndUnfreezes) {
    FlowWorld flow;
    World& w = flow.tw.world;
    // At half speed 2.9 s of frames are 1.45 game seconds, short of 1.5; another 0.2 s brings
    // 1.55. The screen also sets the scale back to 1, so the menu does not start slowed.
    w.setTimeScale(0.5f);
    flow.tw.make("Loading").addComponent<Loading>();
    flow.tw.run(2.9);  // 1.45 game seconds
    EXPECT_THAT(flow.scenes.loaded, IsEmpty());
    flow.tw.run(0.2);
    EXPECT_THAT(flow.scenes.loaded, ElementsAre(1));
    EXPECT_EQ(w.time().timeScale(), 1);
}

TEST(LoadingScreenTest, WaitsForeverWhileFrozenUntilCalledDirectly) {
    FlowWorld flow;
    World& w = flow.tw.world;
    w.setTimeScale(0);
    Loading& screen = flow.tw.make("Loading").addComponent<Loading>();
    flow.tw.run(5);
    EXPECT_THAT(flow.scenes.loaded, IsEmpty());
    // The direct call skips the countdown, which cannot move at scale 0. It restores the time
    // scale at once, while the scene itself is built in the next step.
    screen.Loadscene();
    EXPECT_EQ(w.time().timeScale(), 1);
    flow.tw.step();
    EXPECT_THAT(flow.scenes.loaded, ElementsAre(1));
}

TEST(SceneRequestTest, EachScreenRequestsItsScene) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&)> use;
        int scene;
    };
    const Case cases[] = {
        {"LoadMenuScene at creation", [](SceneObject& o) { o.addComponent<LoadMenuScene>(); }, 1},
        {"LoadCredits", [](SceneObject& o) { o.addComponent<LoadCredits>().LoadCreditsSCene(); }, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowWorld flow;
        c.use(flow.tw.make("Screen"));
        EXPECT_THAT(flow.scenes.loaded, IsEmpty());  // at the end of the frame
        flow.tw.step();
        EXPECT_THAT(flow.scenes.loaded, ElementsAre(c.scene));
    }
}

// --- the closing text ---

TEST(EndSceneTest, RisesAtItsSpeedThenShowsTheEndAndReturnsToTheMenu) {
    FlowWorld flow;
    World& w = flow.tw.world;
    w.beginBuild();
    SceneObject& text = w.createObject("Credits");
    text.transform().setPosition({4, 990, -2});
    SceneObject& caption = w.createObject("TheEnd");
    caption.setActive(false);
    text.addComponent<endscene>().TheEnd = &caption;
    w.endBuild({&text, &caption});

    // Both 0.125 and 3.125 are exact in binary, so the sums carry no rounding: 990 + 3 * 3.125 =
    // 999.375 leaves the caption hidden, and the fourth frame's 1002.5 shows it.
    constexpr double dt = 0.125;  // 25 units/s: 3.125 a frame, exactly
    flow.tw.step(3, dt);
    EXPECT_FLOAT_EQ(text.transform().position().y, 999.375f);
    EXPECT_FALSE(caption.activeSelf());
    flow.tw.step(1, dt);
    EXPECT_EQ(text.transform().position(), Vec3(4, 1002.5f, -2));
    EXPECT_TRUE(caption.activeSelf());
    // 39 * 0.125 = 4.875 s; the fortieth frame after the caption appears completes the 5 s and
    // loads the menu.
    flow.tw.step(39, dt);  // 4.875 s of the 5 s caption
    EXPECT_THAT(flow.scenes.loaded, IsEmpty());
    EXPECT_THAT(flow.tw.logLines, ElementsAre("Text Finished"));
    flow.tw.step(1, dt);
    EXPECT_THAT(flow.scenes.loaded, ElementsAre(1));
}

// --- outside links ---

Settings withAddresses(std::map<std::string, std::string, std::less<>> addresses) {
    Settings s;
    s.addresses = std::move(addresses);
    return s;
}

// The cast is unchecked, so it holds only while the world's opener is a HeadlessLinks. The result
// is a copy that later openings do not alter.
std::vector<std::string> opened(World& w) {
    return static_cast<HeadlessLinks&>(w.system<LinkSystem>()->opener()).opened();
}

// Page addresses are the site plus a path, joined by a single slash whether or not the site ends
// in one; the store address is built from the package instead. An opening also leaves one trace
// line that holds the address.
TEST(LinkTest, EachButtonOpensItsAddressThroughTheLinkFacility) {
    struct Case {
        const char* what;
        std::string site;
        std::function<void(SceneObject&)> press;
        std::string address;
    };
    const auto eula = [](SceneObject& o) { o.addComponent<EULA>().OpenEula(); };
    const auto privacy = [](SceneObject& o) { o.addComponent<PrivacyPolicy>().linkPrivacyPolicy(); };
    const auto store = [](SceneObject& o) { o.addComponent<LinkToAppStore>().RedirectAppStore(); };
    const Case cases[] = {
        {"licence", "https://duskmere.example.org", eula, "https://duskmere.example.org/eula/"},
        {"privacy", "https://duskmere.example.org", privacy, "https://duskmere.example.org/privacy/"},
        {"site ending in a slash", "https://duskmere.example.org/", eula, "https://duskmere.example.org/eula/"},
        {"store", "https://duskmere.example.org", store, "market://details?id=org.example.duskmere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowWorld flow(withAddresses({{"site", c.site}, {"package", "org.example.duskmere"}}));
        c.press(flow.tw.make("Button"));
        EXPECT_THAT(opened(flow.tw.world), ElementsAre(c.address));
        auto traced = flow.tw.traced("link");
        ASSERT_EQ(traced.size(), 1u);
        EXPECT_NE(traced[0].find(c.address), std::string::npos) << traced[0];
    }
}

// A refusal leaves no opened address and no trace line, just a single log line.
TEST(LinkTest, MissingOrRefusedAddressesOpenNothingAndSaySo) {
    struct Case {
        const char* what;
        std::map<std::string, std::string, std::less<>> addresses;
    };
    const Case cases[] = {
        {"no addresses", {}},
        {"empty site", {{"site", ""}}},
        {"a scheme off the allow-list", {{"site", "file:///etc"}}},
        {"a space in the site", {{"site", "https://a b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlowWorld flow(withAddresses(c.addresses));
        flow.tw.make("Button").addComponent<EULA>().OpenEula();
        EXPECT_THAT(opened(flow.tw.world), IsEmpty());
        EXPECT_THAT(flow.tw.traced("link"), IsEmpty());
        EXPECT_EQ(flow.tw.logLines.size(), 1u);
    }
    FlowWorld flow;
    flow.tw.make("Button").addComponent<LinkToAppStore>().RedirectAppStore();
    EXPECT_THAT(opened(flow.tw.world), IsEmpty());
    EXPECT_THAT(flow.tw.logLines, ElementsAre(::testing::HasSubstr("\"package\"")));
}

// --- the menu's look-around ---

TEST(UIselectorTest, TurnsWithTheMouseAxesAtItsSpeeds) {
    FlowWorld flow;
    SceneObject& rig = flow.tw.make("Rig");
    UIselector& selector = rig.addComponent<UIselector>();
    selector.speedV = 3;
    Input& input = flow.tw.world.input();
    input.setAxis("Mouse X", 1.5f);
    input.setAxis("Mouse Y", 0.5f);
    flow.tw.step(2);
    // Over two frames yaw gains 2 * 1.5 times its speed, so 6 means a speed of 2, which the test
    // leaves at its default. Pitch gains 2 * 0.5 * 3 = 3 with its sign turned. Frame length plays
    // no part in either.
    EXPECT_FLOAT_EQ(selector.yaw, 6);
    EXPECT_FLOAT_EQ(selector.pitch, -3);
    EXPECT_NEAR(angle(rig.transform().rotation(), euler(-3, 6, 0)), 0, 1e-3f);
}

}  // namespace
}  // namespace dm
