// The OpenGL backend drawn for real in a small window under a virtual display,
// pixels read back: eyes, the interpupillary distance, the flat view, the radial
// fill, sprite-sheet cells, linear blending and text kept inside its rectangle.
#include "app/desktop/desktop_window.hpp"
#include "app/desktop/pause_panel.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/render/billboard_renderer.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/settings/player_settings.hpp"
#include "support/render_scene.hpp"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <cstdlib>

namespace dm {
namespace {

constexpr int kW = 256, kH = 128;

struct Pixels {
    std::vector<std::uint8_t> px;
    int w = kW, h = kH;
    // Rows from the top.
    const std::uint8_t* at(int x, int y) const { return &px[static_cast<std::size_t>((y * w + x) * 4)]; }
    bool red(int x, int y) const { return at(x, y)[0] > 100 && at(x, y)[1] < 60 && at(x, y)[2] < 60; }
    bool dark(int x, int y) const { return at(x, y)[0] < 40 && at(x, y)[1] < 40 && at(x, y)[2] < 60; }
    // Mean x of the pixels that pass `test` in columns [x0, x1).
    template <class F>
    double centroidX(int x0, int x1, F test, int* count = nullptr) const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(x, y)) sum += x, ++n;
        if (count) *count = n;
        return n ? sum / n : -1;
    }
};

// One window and context for the whole program: the backend is made per test.
// DUSKMERE_GLES=1 runs every test on an OpenGL ES 3.0 context, the browser's kind.
desktop::DesktopWindow& window() {
    static desktop::DesktopWindow w(desktop::WindowOptions{kW, kH, false, true, std::getenv("DUSKMERE_GLES") != nullptr});
    return w;
}

const FontAtlas& font() {
    static FontAtlas f(FontAtlas::defaultFontFile());
    return f;
}

struct GlRenderTest : ::testing::Test {
    test::RenderScene scene;

    ViewConfig view(ViewMode mode = ViewMode::Stereo) const {
        ViewConfig c;
        c.mode = mode;
        c.windowWidth = kW;
        c.windowHeight = kH;
        c.eyeWidth = c.eyeHeight = kH;  // each eye fills its half of the window
        c.stereo.k1 = c.stereo.k2 = 0;
        c.stereo.monoFieldOfView = 90;  // 64 pixels per unit of tangent in a 128-pixel window
        return c;
    }

    Pixels draw(const ViewConfig& c, const char* shotName) {
        window();
        GlRenderer gl(scene.resources, &font());
        gl.submit(scene.build(c, &font()), c);
        Pixels p{gl.readPixels(kW, kH)};
        // DUSKMERE_RENDER_SHOTS=DIR keeps the pictures for a person to look at.
        if (const char* dir = std::getenv("DUSKMERE_RENDER_SHOTS"))
            stbi_write_png((std::string(dir) + "/" + shotName + ".png").c_str(), kW, kH, 4, p.px.data(), kW * 4);
        return p;
    }
};

TEST_F(GlRenderTest, RunsOnTheKindOfContextAsked) {
    window();
    EXPECT_EQ(epoxy_is_desktop_gl(), std::getenv("DUSKMERE_GLES") == nullptr);
    EXPECT_GE(epoxy_gl_version(), 30);
}

const char* kRedCube = R"({"name": "Cube", "position": [0, 0, 3], "scale": [0.5, 0.5, 0.5],
    "components": [{"type": "MeshRenderer", "mesh": "cube", "sharedMaterial": "red"}]})";
const std::pair<std::string, std::string> kRed{"red", R"({"type": "Material", "color": [1, 0, 0, 1]})"};

TEST_F(GlRenderTest, ARedCubeAheadShowsAtTheCentreOfEachEyeOnTheSky) {
    scene.load(test::renderScene(kRedCube), {kRed});
    Pixels p = draw(view(), "cube_stereo");
    for (int eye = 0; eye < 2; ++eye) {
        int cx = eye * kW / 2 + kW / 4;
        EXPECT_TRUE(p.red(cx, kH / 2)) << "eye " << eye;
        for (auto [x, y] : {std::pair{eye * kW / 2 + 2, 2}, std::pair{(eye + 1) * kW / 2 - 3, kH - 3}})
            EXPECT_TRUE(p.dark(x, y)) << "sky in the corner of eye " << eye;
    }
}

TEST_F(GlRenderTest, TheCubeShiftsBetweenTheEyesByTheInterpupillaryDistance) {
    scene.load(test::renderScene(kRedCube), {kRed});
    for (float ipd : {0.0f, 0.2f, 0.4f}) {
        ViewConfig c = view();
        c.stereo.ipd = ipd;
        Pixels p = draw(c, "cube_ipd");
        auto red = [&p](int x, int y) { return p.red(x, y); };
        double left = p.centroidX(0, kW / 2, red), right = p.centroidX(kW / 2, kW, red) - kW / 2.0;
        // The left eye sits ipd/2 to the left, so the cube's front face (2.75 m away)
        // shows ipd/2 / 2.75 to the right of centre in tangent units; half an eye is
        // tan(30 deg) wide.
        double expected = 2 * (ipd / 2 / 2.75) / std::tan(glm::radians(30.0)) * (kH / 2.0);
        EXPECT_NEAR(left - right, expected, 1.0) << "ipd " << ipd;
    }
}

TEST_F(GlRenderTest, TheFlatViewShowsOneViewAcrossTheWindow) {
    scene.load(test::renderScene(kRedCube), {kRed});
    Pixels p = draw(view(ViewMode::Mono), "cube_mono");
    int n = 0;
    double cx = p.centroidX(0, kW, [&p](int x, int y) { return p.red(x, y); }, &n);
    EXPECT_NEAR(cx, kW / 2.0, 1.0) << "one cube, at the centre of the window";
    EXPECT_FALSE(p.red(kW / 4, kH / 2)) << "no eye halves";
}

TEST_F(GlRenderTest, AMinimisedWindowDrawsNothingAndFailsNothing) {
    scene.load(test::renderScene(kRedCube), {kRed});
    window();
    GlRenderer gl(scene.resources, &font());
    for (ViewMode mode : {ViewMode::Mono, ViewMode::Stereo}) {
        ViewConfig c = view(mode);
        c.windowWidth = c.windowHeight = 0;
        EXPECT_NO_THROW(gl.submit(scene.build(c, &font()), c));
    }
}

TEST_F(GlRenderTest, TheBarrelDistortionKeepsTheCentreAndBlacksOutTheCorners) {
    scene.load(test::renderScene(kRedCube), {kRed});
    ViewConfig c = view();
    c.stereo.k1 = 0.34f, c.stereo.k2 = 0.55f;
    Pixels p = draw(c, "cube_distorted");
    for (int eye = 0; eye < 2; ++eye) {
        EXPECT_TRUE(p.red(eye * kW / 2 + kW / 4, kH / 2));
        const std::uint8_t* corner = p.at(eye * kW / 2 + 1, 1);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << "outside the lens";
    }
}

// A headset places and projects each eye itself and corrects for its own lenses: its
// eyes land in its viewports with its projection, and the viewer's distortion stays off.
TEST_F(GlRenderTest, AHeadsetsEyesDrawUndistortedWhereAndHowItSays) {
    scene.load(test::renderScene(kRedCube), {kRed});
    ViewConfig c = view();
    c.stereo.k1 = 0.34f, c.stereo.k2 = 0.55f;
    const float offset = 0.5f;
    for (int eye = 0; eye < 2; ++eye) {
        HeadsetEye e;
        e.offset = {eye == 0 ? -offset : offset, 0, 0};
        e.projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 0.1f, 100.0f);
        e.x = eye * kW / 2, e.width = kW / 2, e.height = kH;
        c.headsetEyes.push_back(e);
    }
    Pixels p = draw(c, "cube_headset");
    auto red = [&p](int x, int y) { return p.red(x, y); };
    double left = p.centroidX(0, kW / 2, red), right = p.centroidX(kW / 2, kW, red) - kW / 2.0;
    // 90 degrees across 128 pixels: 64 pixels per unit of tangent; the front face is 2.75 m away.
    EXPECT_NEAR(left - right, 2 * offset / 2.75 * 64, 1.5);
    for (int eye = 0; eye < 2; ++eye) {
        const std::uint8_t* corner = p.at(eye * kW / 2 + 1, 1);
        EXPECT_GT(corner[0] + corner[1] + corner[2], 0) << "the sky reaches the corner of eye " << eye;
    }
}

// A canvas 2 m ahead holding `image`, seen in the flat view (a 90 degree field, so
// one metre at 2 m spans 32 pixels).
std::string canvas(const std::string& image) {
    return R"({"name": "Canvas", "position": [0, 0, 2], "components": [{"type": "Canvas"}], "children": [)" + image + "]}";
}

TEST_F(GlRenderTest, AHalfFilledRadialImageCoversHalfItsDisc) {
    scene.load(test::renderScene(canvas(R"({"name": "Fill", "components": [{"type": "Image", "width": 3.2, "height": 3.2,
        "sprite": "disc", "fillAmount": 0.5, "fillOrigin": 0, "color": [1, 1, 1, 1]}]})")));
    Pixels p = draw(view(ViewMode::Mono), "radial_half");
    auto lit = [&p](int x, int y) { return p.at(x, y)[0] > 128; };
    int left = 0, right = 0;
    p.centroidX(0, kW / 2 - 1, lit, &left);
    p.centroidX(kW / 2 + 1, kW, lit, &right);
    // The disc, 3.2 m across, has a radius of 51 pixels.
    const double halfDisc = 3.14159 * 51.2 * 51.2 / 2;
    EXPECT_NEAR(left, halfDisc, halfDisc * 0.08) << "clockwise from the bottom fills the left half";
    EXPECT_EQ(right, 0);
}

TEST_F(GlRenderTest, ASpriteSheetOffsetShowsTheExpectedCell) {
    // Four cells, 2 x 2: red, green (bottom row), blue, white (top row) as PNG rows from the top.
    const std::uint8_t cells[16] = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    std::filesystem::create_directories(scene.dir / "textures");
    ASSERT_TRUE(stbi_write_png((scene.dir / "textures/sheet.png").string().c_str(), 2, 2, 4, cells, 8));
    scene.load(test::renderScene(R"({"name": "Sign", "position": [0, 0, 1], "scale": [3, 3, 1],
        "components": [{"type": "MeshRenderer", "mesh": "quad", "sharedMaterial": "sheet"}]})"),
               {{"sheet", R"({"type": "Material", "mainTexture": "textures/sheet.png", "unlit": true,
                             "mainTextureScale": [0.5, 0.5, 1], "mainTextureOffset": [0.5, 0, 0]})"}});
    Pixels p = draw(view(ViewMode::Mono), "sprite_cell");
    const std::uint8_t* c = p.at(kW / 2, kH / 2);
    EXPECT_LT(c[0], 30);
    EXPECT_GT(c[1], 220) << "the bottom-right cell is green";
    EXPECT_LT(c[2], 30);
}

TEST_F(GlRenderTest, AHalfTransparentQuadBlendsInLinearLight) {
    scene.load(test::renderScene(R"({"name": "Veil", "position": [0, 0, 1], "scale": [4, 4, 1],
        "components": [{"type": "MeshRenderer", "mesh": "quad", "sharedMaterial": "veil"}]})"),
               {{"veil", R"({"type": "Material", "color": [1, 1, 1, 0.5], "unlit": true})"}});
    Pixels p = draw(view(ViewMode::Mono), "blend");
    // Half of white over a near-black sky in linear light, shown in sRGB: about 188, not 128.
    const std::uint8_t* c = p.at(kW / 2, kH / 2);
    EXPECT_NEAR(c[0], 188, 6);
    EXPECT_NEAR(c[1], 188, 6);
}

TEST_F(GlRenderTest, TextDrawsPixelsInsideItsRectangleOnly) {
    // A box 2.4 x 0.8 m at 2 m, far too small for all the words: they wrap and are cut.
    scene.load(test::renderScene(canvas(R"({"name": "Label", "components": [{"type": "Text", "width": 2.4,
        "height": 0.8, "fontSize": 80, "color": [1, 1, 1, 1],
        "text": "Not Enough Intergalactic Currency for this upgrade, come back richer"}]})")));
    Pixels p = draw(view(ViewMode::Mono), "text");
    const double halfW = 1.2 * 32, halfH = 0.4 * 32;
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (p.at(x, y)[0] < 96) continue;
            bool in = std::fabs(x + 0.5 - kW / 2.0) <= halfW + 1 && std::fabs(y + 0.5 - kH / 2.0) <= halfH + 1;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

// The player's comfort vignette darkens the edge of the view and leaves the middle.
TEST_F(GlRenderTest, TheComfortVignetteDarkensTheEdgeByItsStrength) {
    scene.load(test::renderScene(R"({"name": "Wall", "position": [0, 0, 1], "scale": [6, 6, 1],
        "components": [{"type": "MeshRenderer", "mesh": "quad", "sharedMaterial": "white"}]})"),
               {{"white", R"({"type": "Material", "color": [1, 1, 1, 1], "unlit": true})"}});
    int lastEdge = 256;
    for (float strength : {0.0f, 0.5f, 1.0f}) {
        ViewConfig c = view(ViewMode::Mono);
        c.vignette = strength;
        Pixels p = draw(c, "vignette");
        EXPECT_GT(p.at(kW / 2, kH / 2)[0], 250) << strength;
        const int edge = p.at(2, 2)[0];
        if (strength == 0) {
            EXPECT_GT(edge, 250);
        }
        EXPECT_LT(edge, lastEdge) << strength;
        lastEdge = edge;
    }
    EXPECT_LT(lastEdge, 30);
}

// Larger text draws more of the same words, within the same rectangle.
TEST_F(GlRenderTest, ThePlayersTextSizeDrawsTextLarger) {
    std::vector<int> lit;
    for (const char* size : {"normal", "larger"}) {
        scene.load(test::renderScene(canvas(R"({"name": "Label", "components": [{"type": "Text", "width": 6,
            "height": 3, "fontSize": 40, "color": [1, 1, 1, 1], "text": "Menu"}]})")));
        auto& settings = scene.world->addSystem(std::make_unique<PlayerSettingsSystem>(*scene.world)).settings;
        settings.override("access.textSize", size);
        Pixels p = draw(view(ViewMode::Mono), size);
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) n += p.at(x, y)[0] > 96;
        lit.push_back(n);
    }
    ASSERT_GT(lit[0], 20);
    EXPECT_NEAR(static_cast<double>(lit[1]) / lit[0], 2.25, 0.5) << "one and a half times as tall and wide";
}

TEST_F(GlRenderTest, TheReticleShowsOverGeometryNearerThanIt) {
    scene.load(test::renderScene(R"({"name": "Cube", "position": [0, 0, 2], "scale": [1.5, 1.5, 1.5],
        "components": [{"type": "MeshRenderer", "mesh": "cube", "sharedMaterial": "red"}]},
        {"name": "Reticle", "position": [0, 0, 5], "components": [{"type": "Image", "width": 0.6, "height": 0.6}]})"),
               {kRed});
    Pixels p = draw(view(ViewMode::Mono), "reticle");
    const std::uint8_t* c = p.at(kW / 2, kH / 2);
    EXPECT_GT(c[1], 200) << "white over the red cube in front of it";
    EXPECT_TRUE(p.red(kW / 2 + 20, kH / 2)) << "the cube around it";
}

// The heads-up display is a canvas on the object that carries the camera; a canvas
// out in the level (a door's console) is part of the world.
TEST_F(GlRenderTest, AWallNearerThanTheHeadsUpDisplayHidesTheWorldsPanelsButNotIt) {
    scene.load(R"({"objects": [
      {"name": "Viewer", "children": [
        {"name": "Head", "tag": "MainCamera", "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1}]},
        {"name": "Hud", "position": [-0.5, 0, 2], "components": [{"type": "Canvas"}],
         "children": [{"name": "Bar", "components": [{"type": "Image", "width": 0.4, "height": 0.4, "color": [0, 1, 0, 1]}]}]}]},
      {"name": "Console", "position": [0.5, 0, 2], "components": [{"type": "Canvas"}],
       "children": [{"name": "Open", "components": [{"type": "Image", "width": 0.4, "height": 0.4, "color": [0, 0, 1, 1]}]}]},
      {"name": "Wall", "position": [0, 0, 1.2], "scale": [3, 3, 0.1],
       "components": [{"type": "MeshRenderer", "mesh": "cube", "sharedMaterial": "red"}]}]})",
               {kRed});
    Pixels p = draw(view(ViewMode::Mono), "hud_over_wall");
    // Half a unit aside at 2 ahead: a quarter of a tangent unit, 16 pixels.
    const std::uint8_t* hud = p.at(kW / 2 - 16, kH / 2);
    EXPECT_GT(hud[1], 200) << "the display's green bar over the wall";
    EXPECT_LT(hud[0], 60);
    EXPECT_TRUE(p.red(kW / 2 + 16, kH / 2)) << "the console behind the wall stays hidden";
}

TEST_F(GlRenderTest, APlayerCastsAShadowOnTheGroundBelow) {
    Settings settings;
    settings.layerNames[8] = "Player";
    // Looking down at a floor 2 m below, a ball above it and the sun straight overhead.
    scene.load(R"({"objects": [
      {"name": "Head", "tag": "MainCamera", "position": [0, 2, 0], "rotation": [45, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1}]},
      {"name": "Light", "components": [{"type": "SceneLighting", "sunDirection": [0, -1, 0]}]},
      {"name": "Floor", "position": [0, 0, 2], "components": [{"type": "MeshRenderer", "mesh": "plane"}]},
      {"name": "Ball", "layer": "Player", "position": [0.6, 0.8, 2], "scale": [0.5, 0.5, 0.5],
       "components": [{"type": "MeshRenderer", "mesh": "sphere"}]}]})",
               {}, settings);
    Pixels p = draw(view(ViewMode::Mono), "shadow");
    auto pixelOf = [&](Vec3 world) {
        glm::vec4 c = scene.list.eyes.at(0).viewProjection * glm::vec4(world, 1);
        return std::pair<int, int>{static_cast<int>((c.x / c.w * 0.5f + 0.5f) * kW), static_cast<int>((0.5f - c.y / c.w * 0.5f) * kH)};
    };
    auto [sx, sy] = pixelOf({0.6f, 0, 2});
    auto [lx, ly] = pixelOf({-0.6f, 0, 2});
    EXPECT_LT(p.at(sx, sy)[0] + 40, p.at(lx, ly)[0]) << "the floor under the ball is darker than beside it";
}

// The pause board stands in front of the head over the scene: four buttons with
// their labels; the one under the gaze lights up and its ring fills.
TEST_F(GlRenderTest, ThePausePanelShowsAheadWithTheGazedButtonLit) {
    scene.load(test::renderScene(""));
    scene.world->addSystem(std::make_unique<HeadTrackingSystem>(*scene.world));
    scene.world->findByPath("Head")->addComponent<HeadTracking>();
    PausePanel panel(*scene.world);
    panel.open();
    ViewConfig flat = view(ViewMode::Mono);
    Pixels before = draw(flat, "pause_panel");
    panel.update(1.0f);  // the gaze rests on "Recenter view", straight ahead
    Pixels lit_ = draw(flat, "pause_panel_gazed");
    // Rows 0.2 m apart at 2 m: 6.4 pixels apart in this view, 22 pixels wide.
    auto band = [](const Pixels& p, double row, int& lit) {
        int yc = static_cast<int>(std::lround(kH / 2.0 + 6.4 * row));
        double blue = 0;
        lit = 0;
        for (int y = yc - 1; y <= yc + 1; ++y)
            for (int x = kW / 2 - 10; x <= kW / 2 + 10; ++x) {
                lit += !p.dark(x, y);
                blue += p.at(x, y)[2];
            }
        return blue / 63;
    };
    for (double row : {-1.0, 0.0, 1.0, 2.0}) {
        int lit = 0;
        band(before, row, lit);
        EXPECT_GT(lit, 50) << "button row " << row;
    }
    EXPECT_TRUE(before.dark(4, kH / 2)) << "the scene beside the board";
    int lit = 0;
    EXPECT_GT(band(lit_, 0, lit), band(before, 0, lit) + 15) << "the gazed button lights up";
}

// A model keeps the colours of its parts: the health pick-up's green box and white
// cross, drawn with a plain white material.
TEST_F(GlRenderTest, AModelShowsItsPartsInTheirOwnColours) {
    std::filesystem::create_directories(scene.dir / "models");
    std::filesystem::copy_file(test::sourceContent() + "/models/health_pickup.gltf",
                               scene.dir / "models/health_pickup.gltf");
    scene.load(test::renderScene(R"({"name": "Pickup", "position": [0, 0, 1.2], "rotation": [0, 180, 0],
        "components": [{"type": "MeshRenderer", "mesh": "models/health_pickup.gltf", "sharedMaterial": "white"}]})"),
               {{"white", R"({"type": "Material", "unlit": true})"}});
    Pixels p = draw(view(ViewMode::Mono), "model_colours");
    int green = 0, white = 0;
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
        for (int x = kW / 2 - kH / 4; x < kW / 2 + kH / 4; ++x) {
            const std::uint8_t* c = p.at(x, y);
            green += c[1] > 120 && c[0] < 120 && c[2] < 140;
            white += c[0] > 200 && c[1] > 200 && c[2] > 200;
        }
    EXPECT_GT(green, 200) << "the box";
    EXPECT_GT(white, 50) << "the cross";
}

// A burst of particles shows as bright billboards where its effect stands.
TEST_F(GlRenderTest, AParticleBurstDrawsWhereItsEffectIs) {
    scene.load(test::renderScene(R"({"name": "Sparks", "position": [0.5, 0, 3], "components": [
        {"type": "ParticleSystem", "burst": 30, "speed": 0.2, "lifetime": 5, "startSize": 0.3, "endSize": 0.3,
         "startColor": [1, 0.9, 0.4, 1], "endColor": [1, 0.9, 0.4, 1]}]})"));
    scene.world->frame(1.0 / 60);
    advanceParticles(*scene.world);
    Pixels p = draw(view(ViewMode::Mono), "particles");
    ASSERT_EQ(scene.list.billboards.size(), 1u);
    EXPECT_EQ(scene.list.billboards[0].items.size(), 30u);
    auto bright = [&](int x, int y) { return p.at(x, y)[0] > 120 && p.at(x, y)[1] > 100; };
    int n = 0;
    double cx = p.centroidX(0, kW, bright, &n);
    EXPECT_GT(n, 20);
    EXPECT_GT(cx, kW / 2) << "right of the centre, where the effect stands";
}

TEST_F(GlRenderTest, BillboardsFaceTheViewInOneDrawShowingTheirCells) {
    // Two cells side by side: red on the left, green on the right.
    const std::uint8_t cells[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    std::filesystem::create_directories(scene.dir / "fx");
    ASSERT_TRUE(stbi_write_png((scene.dir / "fx/sparks.png").string().c_str(), 2, 1, 4, cells, 8));
    scene.load(test::renderScene(R"({"name": "Sparks", "components": [{"type": "BillboardRenderer",
        "texture": "fx/sparks.png", "columns": 2, "rows": 1}]})"));
    BillboardBatch& batch = scene.world->findByPath("Sparks")->getComponent<BillboardRenderer>()->batch;
    // Left: cell 1 (green), right: cell 0 (red), tinted white; all 2 m ahead.
    batch.items = {{{-1, 0, 2}, 0.6f, Color{}, 1}, {{1, 0, 2}, 0.6f, Color{}, 0}, {{0, 0.6f, 2}, 0.3f, Color{}, 1}};
    ViewConfig c = view(ViewMode::Mono);
    window();
    GlRenderer gl(scene.resources, &font());
    const DrawList& list = scene.build(c, &font());
    ASSERT_EQ(list.billboards.size(), 1u);
    EXPECT_EQ(list.drawCallsPerEye(), 2u) << "the sky and one draw for all the billboards";
    gl.submit(list, c);
    Pixels p{gl.readPixels(kW, kH)};
    const std::uint8_t* left = p.at(kW / 2 - 32, kH / 2);
    const std::uint8_t* right = p.at(kW / 2 + 32, kH / 2);
    EXPECT_GT(left[1], 200);
    EXPECT_LT(left[0], 60);
    EXPECT_GT(right[0], 200);
    EXPECT_LT(right[1], 60);
}

}  // namespace
}  // namespace dm
