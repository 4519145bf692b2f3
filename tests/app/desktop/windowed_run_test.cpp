// The program with a display: a windowed run ends cleanly and keeps its progress,
// a screenshot is the composed window, and the flags that need a window say so.
#include "support/program.hpp"

#include <gtest/gtest.h>
#include <stb_image.h>

namespace dm {
namespace {

// The second process reads the store only after the first has exited, so the value it prints must
// have reached the file on disk and not just the first run's memory.
TEST(WindowedRunTest, EndsCleanlyKeepingProgress) {
    test::TempDir tmp;
    // Each eye's image is 80x90, half the window's width at its full height. Without --headless
    // the run opens a window.
    test::ProgramResult r = test::runDuskmere({"--content", test::sourceContent(), "--save", (tmp / "p.sqlite").string(),
                                               "--size", "160x90", "--set", "eyeTexture.width=80", "--set",
                                               "eyeTexture.height=90", "--seconds", "0.3"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("windowed run ended"), std::string::npos) << r.err;
    test::ProgramResult dump = test::runDuskmere({"--prefs-dump", "--save", (tmp / "p.sqlite").string()});
    EXPECT_NE(dump.out.find("Amount0\tint\t1500"), std::string::npos) << "the first-run values were flushed: " << dump.out;
}

TEST(WindowedRunTest, AScreenshotIsTheComposedWindowAtTheSecondAsked) {
    test::TempDir tmp;
    std::string png = (tmp / "menu.png").string();
    // Both views use the same store and picture path, so the mono run starts from the save the
    // stereo run left and replaces its picture.
    for (const char* view : {"stereo", "mono"}) {
        test::ProgramResult r = test::runDuskmere({"--content", test::sourceContent(), "--save", (tmp / "p.sqlite").string(),
                                                   "--scene", "1", "--view", view, "--size", "160x90", "--set",
                                                   "eyeTexture.width=80", "--set", "eyeTexture.height=90",
                                                   "--screenshot", png, "--at", "2"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("at 2 s"), std::string::npos) << r.err;
        int w = 0, h = 0, n = 0;
        // The last argument makes stb_image convert to three channels, so the buffer holds w * h *
        // 3 bytes whatever the file has; n receives the file's own count.
        unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(w, 160);
        EXPECT_EQ(h, 90);
        long sum = 0;
        // The mean is taken over 160 * 90 * 3 = 43200 bytes. Integer division drops the fraction,
        // so passing takes a mean of at least 31 out of 255.
        for (int i = 0; i < w * h * 3; ++i) sum += px[i];
        stbi_image_free(px);
        EXPECT_GT(sum / (w * h * 3), 30) << view << ": the menu's sky, not a black window";
    }
}

TEST(WindowedRunTest, WindowFlagsAreCheckedAndAScreenshotNeedsAWindow) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // 8x8 is well formed but too small, so it must reach the range message and not the
    // WIDTHxHEIGHT one.
    for (const Case& c : {Case{{"--view", "left"}, "'--view' knows 'stereo' and 'mono'"},
                          Case{{"--size", "640"}, "'--size' takes WIDTHxHEIGHT"},
                          Case{{"--size", "8x8"}, "sides from 16"},
                          Case{{"--at", "-1"}, "'--at' cannot be negative"},
                          Case{{"--headless", "--screenshot", "x.png"}, "cannot go with '--headless'"}}) {
        test::ProgramResult r = test::runDuskmere(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace dm
