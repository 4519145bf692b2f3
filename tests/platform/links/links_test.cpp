// Opening links: the allow-list, the refusal log, the trace and the openers.
#include "platform/links/links.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <string>

namespace dm {
namespace {

struct LinkCase {
    std::string address;
    bool allowed;
};

TEST(LinkAllowListTest, OnlyWebAndStoreAddressesPass) {
    using namespace std::string_literals;
    const LinkCase cases[] = {
        {"https://example.com/game", true},
        {"http://example.com/a?b=c&d=%20", true},
        {"HTTPS://Example.com", true},
        {"market://details?id=x", true},
        {"Market://details?id=x", true},
        {"", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"intent://details#Intent;end", false},
        {"data:text/html,hi", false},
        {"https://x y", false},
        {" https://x", false},
        {"https://x\ty", false},
        {"https://x\ny", false},
        {"https://x\x7Fy", false},
        {"https://x\0y"s, false},
        {"https:x", false},
        {"https:/x", false},
        {"https://", false},
        {"market:details?id=x", false},
        {"httpsx://x", false},
        {"https://duskmere.example.org/eula/", true},
        {"https://example.com:8080/x#top", true},
        {"https://[::1]:8443/", true},
        {"https://example.com/a(b)_c", true},
        {"https://user:pass@example.com/", false},
        {"https://@example.com/", false},
        {"market://details@x?id=y", false},
        {"https://:80/", false},
        {"https://example.com:99999/", false},
        {"https://exa_mple.com/", false},
        {"https://example.com/`id`", false},
        {"https://example.com/a|b", false},
        {"https://example.com/\"x\"", false},
        {"https://example.com/a\\b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://example.com/\xE2\x80\xAEgpj.exe", false},  // right-to-left override
        {"https://exa\xE2\x80\x8Bmple.com/", false},          // zero-width space
        {"https://\xC3\xA9xample.com/", false},
    };
    for (const LinkCase& c : cases) EXPECT_EQ(isAllowedLink(c.address), c.allowed) << '"' << c.address << '"';
}

struct LinkSystemTest : ::testing::Test {
    LinkSystemTest() {
        auto owned = std::make_unique<HeadlessLinks>();
        opener = owned.get();
        w.world.addSystem(std::make_unique<LinkSystem>(w.world, std::move(owned)));
    }
    test::TestWorld w{{}, false};
    HeadlessLinks* opener = nullptr;
};

TEST_F(LinkSystemTest, AllowedLinksAreTracedAndOpenNothingHeadless) {
    EXPECT_TRUE(openLink(w.world, "market://details?id=x"));
    auto lines = w.traced("link");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"address\":\"market://details?id=x\""), std::string::npos) << lines[0];
    EXPECT_EQ(opener->opened(), (std::vector<std::string>{"market://details?id=x"}));
    EXPECT_TRUE(w.logLines.empty());
}

TEST_F(LinkSystemTest, RefusedLinksAreLoggedNotOpened) {
    EXPECT_FALSE(openLink(w.world, "javascript:alert(1)"));
    EXPECT_FALSE(openLink(w.world, "https://a\nb"));
    EXPECT_TRUE(w.traced("link").empty());
    EXPECT_TRUE(opener->opened().empty());
    EXPECT_EQ(w.logLines, (std::vector<std::string>{"link refused: javascript:alert(1)", "link refused: https://a\\x0Ab"}));
}

TEST(LinkSystemSetupTest, AWorldWithoutLinksIsASetupMistake) {
    test::TestWorld w{{}, false};
    EXPECT_THROW(openLink(w.world, "https://example.com"), std::logic_error);
}

// A harmless program stands in for xdg-open.
TEST(DesktopLinksTest, ReportsWhetherTheProgramStarted) {
    DesktopLinks runs("true");
    EXPECT_TRUE(runs.open("https://example.com"));
    EXPECT_FALSE(runs.open("file:///etc/passwd")) << "the opener keeps its own allow-list";
    DesktopLinks missing("duskmere-no-such-program");
    EXPECT_FALSE(missing.open("https://example.com"));
}

}  // namespace
}  // namespace dm
