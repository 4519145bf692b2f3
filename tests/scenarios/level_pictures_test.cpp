// What a player sees at the start of each level, drawn for real under a virtual
// display (Mesa's software renderer): mostly level, not sky, the exit's beacon
// standing over the corridor ahead, and the level's own sky above the walls.
#include "support/program.hpp"

#include "platform/store/pref_store.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace dm::test {
namespace {

constexpr int kWidth = 320, kHeight = 180;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::array<int, 3>> pixels;
    const std::array<int, 3>& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture load(const std::string& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    if (!data) return p;
    for (int i = 0; i < p.width * p.height; ++i) p.pixels.push_back({data[3 * i], data[3 * i + 1], data[3 * i + 2]});
    stbi_image_free(data);
    return p;
}

// Draws scene `scene` of `content` on a save whose current level is `level` and reads
// the picture back.
Picture screenshot(const std::string& content, int scene, int level, double at) {
    TempDir dir;
    std::string save = (dir / "save.sqlite").string(), png = (dir / "view.png").string();
    {
        auto store = PrefStore::open(save);
        store->setInt("curlvl", level);
        store->flush();
    }
    // Mesa keeps allocations past exit that a sanitizer build would report as leaks;
    // the program's own code is leak-checked by the headless tests.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                      "x24' " + shellQuote(DUSKMERE_BINARY) + " --content " + shellQuote(content) +
                      " --scene " + std::to_string(scene) + " --save " + shellQuote(save) + " --view mono --size " +
                      std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --screenshot " + shellQuote(png) +
                      " --at " + std::to_string(at) + " >/dev/null 2>&1 </dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return load(png);
}

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

// Each level has its own sky. The reference is that sky seen where nothing stands:
// the ending's first moment, before its text has risen into view, under the
// level's own light (copied into a copy of the content).
Picture skyOf(int level) {
    TempDir dir;
    const auto content = dir / "content";
    std::filesystem::copy(sourceContent(), content, std::filesystem::copy_options::recursive);
    nlohmann::json light;
    const nlohmann::json levels = readJson(content / "scenes/levels.json");
    for (const auto& group : levels["objects"])
        for (const auto& l : group.value("children", nlohmann::json::array()))
            if (l.value("name", "") == "Level" + std::to_string(level))
                for (const auto& c : l.value("components", nlohmann::json::array()))
                    if (c.value("type", "") == "SceneLighting") light = c;
    EXPECT_FALSE(light.is_null()) << "level " << level << " has no light of its own";
    nlohmann::json ending = readJson(content / "scenes/ending.json");
    if (!light.is_null()) ending["objects"][0]["components"].push_back(light);
    std::ofstream(content / "scenes/ending.json") << ending.dump();
    return screenshot(content.string(), 4, level, 0.1);
}

// Where the reference's sky meets its ground: its brightest row.
int horizon(const Picture& s) {
    int best = 0;
    for (int y = 1; y < s.height; ++y) {
        auto sum = [&](int row) { const auto& c = s.at(s.width / 2, row); return c[0] + c[1] + c[2]; };
        if (sum(y) > sum(best)) best = y;
    }
    return best;
}

// The sky's colour depends on the direction in the view: a pixel is sky when it
// has the colour the sky has at about its place above the horizon (both views
// look level ahead). The ground colour below the horizon is shade on a floor too.
struct Sky {
    Picture reference;
    int horizon = 0;

    bool at(const std::array<int, 3>& c, int x, int row) const {
        constexpr int kRows = 6;
        for (int y = std::max(0, row - kRows); y <= std::min(horizon, row + kRows); ++y) {
            const auto& b = reference.at(x, y);
            if (std::abs(c[0] - b[0]) + std::abs(c[1] - b[1]) + std::abs(c[2] - b[2]) <= 12) return true;
        }
        return false;
    }

    double share(const Picture& p, int x0, int x1, int y0, int y1) const {
        int sky = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sky += at(p.at(x, y), x, y);
        return static_cast<double>(sky) / ((x1 - x0) * (y1 - y0));
    }
};

class LevelStart : public ::testing::TestWithParam<int> {};

TEST_P(LevelStart, ShowsTheLevelMoreThanSkyAndTheExitBeaconAhead) {
    Sky sky{skyOf(GetParam())};
    ASSERT_EQ(sky.reference.width, kWidth) << "the reference sky was not drawn";
    sky.horizon = horizon(sky.reference);
    ASSERT_GT(sky.share(sky.reference, 0, kWidth, 0, sky.horizon), 0.99) << "the ending's first moment shows only sky";
    Picture p = screenshot(sourceContent(), 2, GetParam(), 0.3);
    ASSERT_EQ(p.width, kWidth) << "no picture of level " << GetParam();
    EXPECT_LT(sky.share(p, 0, kWidth, 0, kHeight), 0.5) << "level " << GetParam() << " is mostly sky";
    // Above the player's head, between the heads-up display and the horizon.
    double beacon = 1 - sky.share(p, kWidth * 47 / 100, kWidth * 53 / 100, kHeight * 27 / 100, kHeight * 40 / 100);
    EXPECT_GT(beacon, 0.05) << "no exit beacon over level " << GetParam();
    // The level's sky is its own: some of the picture is this sky, above the walls.
    EXPECT_GT(sky.share(p, 0, kWidth, 0, sky.horizon), 0.02) << "level " << GetParam() << " shows no sky of its own";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelStart, ::testing::Range(1, 16));

}  // namespace
}  // namespace dm::test
