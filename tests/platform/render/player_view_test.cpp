// The player's view settings over the program's view: only what the player chose
// replaces it, and --view keeps its mode for the run.
#include "platform/render/player_view.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// The first case lays a few settings over one base view and compares the mode and lens values that
// playerView() returns with the expected ones. The second steps a single ComfortVignette by hand,
// where each result depends on the updates before it.
TEST(PlayerView, ChosenSettingsReplaceTheirPartOfTheView) {
    ViewConfig base;
    base.stereo = {0.063f, 0.3f, 0.5f, 70};  // as a content's settings might give
    struct Case {
        std::vector<std::pair<const char*, const char*>> set;
        bool viewGiven;
        ViewMode mode;
        StereoSettings stereo;
    };
    // An eye distance of 70 in the settings becomes 0.07 in the view, and switching lens
    // distortion off sets both factors to 0. With viewGiven true, the last row's choice of mono is
    // passed over.
    const Case cases[] = {
        {{}, false, ViewMode::Stereo, base.stereo},
        {{{"view.ipd", "70"}}, false, ViewMode::Stereo, {0.07f, 0.3f, 0.5f, 70}},
        {{{"view.lensDistortion", "off"}}, false, ViewMode::Stereo, {0.063f, 0, 0, 70}},
        {{{"view.distortionK1", "0.1"}, {"view.distortionK2", "-0.2"}}, false, ViewMode::Stereo, {0.063f, 0.1f, -0.2f, 70}},
        {{{"view.mode", "mono"}, {"view.monoFov", "90"}}, false, ViewMode::Mono, {0.063f, 0.3f, 0.5f, 90}},
        {{{"view.mode", "mono"}}, true, ViewMode::Stereo, base.stereo},
    };
    for (const Case& c : cases) {
        PlayerSettings s;
        for (auto [k, v] : c.set) s.override(k, v);
        ViewConfig view = playerView(base, s, c.viewGiven);
        EXPECT_EQ(view.mode, c.mode);
        EXPECT_FLOAT_EQ(view.stereo.ipd, c.stereo.ipd);
        EXPECT_FLOAT_EQ(view.stereo.k1, c.stereo.k1);
        EXPECT_FLOAT_EQ(view.stereo.k2, c.stereo.k2);
        EXPECT_FLOAT_EQ(view.stereo.monoFieldOfView, c.stereo.monoFieldOfView);
    }
}

TEST(PlayerView, TheVignetteEasesInWhileMovingAndOutWhenStopped) {
    ComfortVignette v;
    EXPECT_EQ(v.update(0, 1, 0.1f), 0) << "off stays off";
    // The strength moves by at most 4 a second towards setting times motion: 0.1 s gives 0.4, then
    // 0.8, where it holds. At half motion the target is 0.4, so 0.05 s brings it down to 0.6. The
    // last step is long enough to overshoot, but stops at 0.
    EXPECT_FLOAT_EQ(v.update(0.8f, 1, 0.1f), 0.4f);
    EXPECT_FLOAT_EQ(v.update(0.8f, 1, 0.1f), 0.8f);
    EXPECT_FLOAT_EQ(v.update(0.8f, 1, 0.1f), 0.8f);
    EXPECT_FLOAT_EQ(v.update(0.8f, 0.5f, 0.05f), 0.6f);
    EXPECT_FLOAT_EQ(v.update(0.8f, 0, 1), 0);
}

}  // namespace
}  // namespace dm
