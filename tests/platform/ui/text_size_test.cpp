// Larger text: the drawn size grows with the player's text size; the authored
// size, which content and the bot read, stays as written.
#include "platform/settings/player_settings.hpp"
#include "platform/ui/text.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

TEST(TextSize, TheShownSizeFollowsThePlayersTextSize) {
    for (auto [size, shown] : {std::pair{"normal", 18.0f}, {"large", 22.5f}, {"larger", 27.0f}}) {
        test::TestWorld w;
        w.world.addSystem(std::make_unique<PlayerSettingsSystem>(w.world)).settings.override("access.textSize", size);
        Text& t = w.make("Label").addComponent<Text>();
        t.fontSize = 18;
        EXPECT_FLOAT_EQ(t.shownFontSize(), shown) << size;
        EXPECT_EQ(t.fontSize, 18);
    }
    test::TestWorld bare;  // no settings installed: the authored size
    Text& t = bare.make("Label").addComponent<Text>();
    EXPECT_FLOAT_EQ(t.shownFontSize(), 14);
}

}  // namespace
}  // namespace dm
