// Subtitles: with them on, an announcement outlasts its three seconds until the
// player presses a button; off, it goes at three seconds as it always has.
#include "platform/settings/player_settings.hpp"
#include "player_rig.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

TEST(Subtitles, AnAnnouncementStaysUntilAPressOnlyWithSubtitlesOn) {
    struct Case {
        const char* subtitles;
        const char* press;
        bool upAfterFourSeconds;
    };
    const Case cases[] = {{"off", "Fire1", false}, {"on", "Fire1", true}, {"on", "Jump", true}, {"on", "Fire2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.subtitles) + " " + c.press);
        test::PlayerWorld w;
        auto& settings = w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings;
        settings.override("access.subtitles", c.subtitles);
        SceneObject& shout = w.make("Shout");
        shout.addComponent<anouncer>();
        w.frames(200);  // 4 s
        EXPECT_EQ(shout.activeSelf(), c.upAfterFourSeconds);
        w.press(c.press);
        w.frames(1);
        EXPECT_FALSE(shout.activeSelf());
    }
}

TEST(Subtitles, APressWhileTheMessageIsFreshDoesNotCutItShort) {
    test::PlayerWorld w;
    w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings.override("access.subtitles", "on");
    SceneObject& shout = w.make("Shout");
    shout.addComponent<anouncer>();
    w.frames(10);
    w.press("Fire1");
    w.frames(100);  // 2.2 s in all
    EXPECT_TRUE(shout.activeSelf());
}

}  // namespace
}  // namespace dm
