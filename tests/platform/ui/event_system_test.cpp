// The pointer raycast: which graphics it hits, which it skips, and their order.
#include "ui_scene.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace dm {
namespace {

using ::testing::ElementsAre;
using test::UiScene;

// Builds a fresh UiScene for each case, casts a pointer ray into it and checks which graphics come
// back and in what order. Most tests keep the pointer at the screen centre and move, turn or
// disable the graphics instead, so the expected hit point stays easy to work out. Ordering is
// tested by sorting order, by hierarchy and by canvas distance, with positions chosen so that the
// wrong rule would give another list. The last tests cover the choice of camera and the lack of
// one.
void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The image is 100 x 30 canvas units: half extents 50 and 15 before its own scale.
TEST(EventSystemTest, CentrePointerHitsTheRectangleAndNothingOutsideIt) {
    struct Case {
        const char* what;
        Vec3 position;
        Vec3 scale;
        Vec3 euler;
        bool hit;
    };
    // The pointer stays on the axis, so a row hits when the image still covers the canvas origin.
    // Scale 2 makes the half width 100, which covers an offset of 90; scale 0.5 makes the half
    // height 7.5, too little for 10. Rolled by 90 degrees, the image reaches 50 up and down but
    // only 15 sideways, so 45 hits one way and misses the other.
    const Case cases[] = {
        {"on the axis", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, true},
        {"inside the right edge", {49, 0, 0}, {1, 1, 1}, {0, 0, 0}, true},
        {"past the right edge", {51, 0, 0}, {1, 1, 1}, {0, 0, 0}, false},
        {"past the left edge", {-51, 0, 0}, {1, 1, 1}, {0, 0, 0}, false},
        {"inside the bottom edge", {0, -14, 0}, {1, 1, 1}, {0, 0, 0}, true},
        {"past the top edge", {0, 16, 0}, {1, 1, 1}, {0, 0, 0}, false},
        {"grown by its scale", {90, 0, 0}, {2, 1, 1}, {0, 0, 0}, true},
        {"shrunk by its scale", {0, 10, 0}, {1, 0.5f, 1}, {0, 0, 0}, false},
        {"rolled: width now vertical", {0, 45, 0}, {1, 1, 1}, {0, 0, 90}, true},
        {"rolled: height now horizontal", {45, 0, 0}, {1, 1, 1}, {0, 0, 90}, false},
        {"turned to show its back", {0, 0, 0}, {1, 1, 1}, {0, 180, 0}, true},
        {"edge-on", {0, 0, 0}, {1, 1, 1}, {0, 90, 0}, false},
        {"zero width", {0, 0, 0}, {0, 1, 1}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene scene;
        Image& image = scene.addImage("Image", c.position);
        image.transform().setLocalScale(c.scale);
        image.transform().setLocalEulerAngles(c.euler);
        scene.cast();
        // This must be an ASSERT, because results[0] is read below and does not exist when the
        // cast found nothing.
        ASSERT_EQ(scene.results.size(), c.hit ? 1u : 0u);
        if (!c.hit) continue;
        const RaycastResult& r = scene.results[0];
        EXPECT_EQ(r.graphic, &image);
        EXPECT_EQ(r.canvas, scene.canvas);
        EXPECT_EQ(r.gameObject, &image.object());
        EXPECT_NEAR(r.distance, 10, 1e-4f);
        // Each hit lies at the same point although the images differ, since the ray runs along the
        // axis and the canvas plane is 10 units ahead.
        expectNear(r.worldPosition, {0, 0, 10});
        expectNear(r.worldNormal, {0, 0, -1});  // facing the camera, whichever face it shows
        EXPECT_EQ(r.screenPosition, scene.centre());
    }
}

TEST(EventSystemTest, OffCentrePointerHitsTheGraphicUnderIt) {
    UiScene scene;
    scene.addImage("Centre");
    scene.addImage("Right", {100, 0, 0});  // one unit right, at 10 units: x / z = 0.1
    const Settings& s = scene.world.settings();
    float aspect = static_cast<float>(s.eyeTextureWidth) / static_cast<float>(s.eyeTextureHeight);
    // Projection run backwards: x / z equals ndcX * tan(half the vertical angle) * aspect, so
    // dividing 0.1 by the last two gives ndcX.
    float ndcX = 0.1f / (std::tan(glm::radians(scene.camera->fieldOfView * 0.5f)) * aspect);
    // Maps -1..1 onto 0..width. The ray meets the canvas at x = 1, inside Right, which spans 0.5
    // to 1.5 units, and outside Centre, which ends at 0.5.
    Vec2 pixel{0.5f * s.eyeTextureWidth * (1 + ndcX), scene.centre().y};

    scene.cast(pixel);
    EXPECT_THAT(scene.names(), ElementsAre("Right"));
    expectNear(scene.results[0].worldPosition, {1, 0, 10});
    scene.cast();
    EXPECT_THAT(scene.names(), ElementsAre("Centre"));
}

TEST(EventSystemTest, SkipsWhatThePointerCannotHit) {
    struct Case {
        const char* what;
        std::function<void(UiScene&, Image&)> spoil;
    };
    const Case cases[] = {
        {"inactive object", [](UiScene&, Image& i) { i.object().setActive(false); }},
        {"inactive parent",
         [](UiScene& s, Image& i) {
             // The image's own active flag stays set; only its parent is switched off.
             SceneObject& panel = s.world.createObject("Panel", &s.canvas->object());
             i.object().transform().setParent(&panel.transform(), false);
             panel.setActive(false);
         }},
        {"disabled graphic", [](UiScene&, Image& i) { i.setEnabled(false); }},
        {"not a raycast target", [](UiScene&, Image& i) { i.raycastTarget = false; }},
        {"disabled canvas", [](UiScene& s, Image&) { s.canvas->setEnabled(false); }},
        {"inactive canvas", [](UiScene& s, Image&) { s.canvas->object().setActive(false); }},
        {"outside any canvas",
         [](UiScene&, Image& i) { i.object().transform().setParent(nullptr); }},
        {"under a disabled nested canvas",
         [](UiScene& s, Image& i) {
             SceneObject& inner = s.world.createObject("Inner", &s.canvas->object());
             // The outer canvas stays enabled, so an empty result shows that the image is not
             // handed over to it.
             inner.addComponent<Canvas>().setEnabled(false);
             i.object().transform().setParent(&inner.transform(), false);
         }},
        {"beyond the far plane", [](UiScene& s, Image&) { s.camera->farClipPlane = 9.5f; }},
        {"behind the camera", [](UiScene& s, Image&) { s.camera->transform().setEulerAngles({0, 180, 0}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene scene;
        Image& image = scene.addImage("Image");
        // The first cast proves that the untouched image is hit, so the empty result after spoil
        // can come only from the change that spoil made.
        ASSERT_EQ(scene.cast().size(), 1u);
        c.spoil(scene, image);
        EXPECT_TRUE(scene.cast().empty());
    }
}

TEST(EventSystemTest, TopmostFirstBySortingOrderThenHierarchy) {
    UiScene scene;
    // The default canvas (order 0, 10 ahead): a panel, its button, and a sibling
    // behind the panel that is drawn after it.
    Image& panel = scene.addImage("Panel");
    // At 0.01 units per canvas unit, Button is 9 units away, Panel 10 and Later 11. Later is the
    // farthest of the three yet must come before both, so distance cannot be what orders graphics
    // within one canvas.
    scene.addImage("Button", panel.object(), {0, 0, -100});
    scene.addImage("Later", {0, 0, 100});
    // A farther canvas drawn over everything by its sorting order.
    Canvas& overlay = scene.addCanvas("Overlay", {0, 0, 20}, 1);
    scene.addImage("Overlay image", overlay.object());

    scene.cast();
    EXPECT_THAT(scene.names(), ElementsAre("Overlay image", "Later", "Button", "Panel"));
    ASSERT_EQ(scene.results.size(), 4u);
    EXPECT_EQ(scene.results[0].sortingOrder, 1);
    EXPECT_EQ(scene.results[0].canvas, &overlay);
    EXPECT_EQ(scene.results[1].sortingOrder, 0);
    // Depth grows in hierarchy order, parent before child and earlier sibling before later, so the
    // topmost graphic has the greatest depth.
    EXPECT_GT(scene.results[1].depth, scene.results[2].depth);
    EXPECT_GT(scene.results[2].depth, scene.results[3].depth);
}

TEST(EventSystemTest, AmongEqualSortingOrdersTheNearerCanvasComesFirst) {
    UiScene scene;
    scene.addImage("Far");
    Canvas& near = scene.addCanvas("Near", {0, 0, 5});
    scene.addImage("Near image", near.object());
    // The nested canvas is created last and sits inside the far one, so neither creation order nor
    // hierarchy would put it in the middle; only the distances 5, 7 and 10 do.
    SceneObject& nested = scene.world.createObject("Nested", &scene.canvas->object());
    nested.transform().setLocalPosition({0, 0, -300});  // 7 ahead: between the two
    nested.addComponent<Canvas>();
    scene.addImage("Nested image", nested);

    scene.cast();
    EXPECT_THAT(scene.names(), ElementsAre("Near image", "Nested image", "Far"));
}

TEST(EventSystemTest, PointerAtTheCentreOfAnOddSizedEyeTextureHitsTheForwardAxis) {
    UiScene scene(1439, 1599);
    // Integer halving gives a pixel half a step short of the true middle, 719.5 by 799.5. The
    // small button, only 0.015 units from centre to top, must still be hit.
    EXPECT_EQ(scene.centre(), Vec2(719, 799));
    Canvas& close = scene.addCanvas("Close", {0, 0, 5});
    close.transform().setLocalScale({0.001f, 0.001f, 0.001f});  // a button 0.1 x 0.03 units
    scene.addImage("Button", close.object());
    scene.canvas->object().setActive(false);

    scene.cast();
    EXPECT_THAT(scene.names(), ElementsAre("Button"));
}

TEST(EventSystemTest, CastsFromItsEventCameraAndReplacesTheResults) {
    UiScene scene;
    scene.addImage("Image");
    // This camera has no MainCamera tag, so the first cast still uses the eye. Turned by 90
    // degrees it looks along +X, away from the image.
    Camera& away = scene.world.createObject("Away").addComponent<Camera>();
    away.transform().setEulerAngles({0, 90, 0});

    // Leaves three old entries in the list; if the cast appended to them, names() would return
    // more than the one image.
    scene.results.resize(3);
    scene.cast();
    EXPECT_THAT(scene.names(), ElementsAre("Image"));
    scene.events->eventCamera = &away;
    EXPECT_TRUE(scene.cast().empty());
    EXPECT_EQ(scene.events->camera(), &away);
}

TEST(EventSystemTest, WithoutAnyCameraHitsNothingAndSaysSoOnce) {
    UiScene scene;
    scene.addImage("Image");
    int lines = 0;
    // The sink is set after the scene is built, so the count holds only what is logged from here
    // on.
    scene.world.setLogSink([&](std::string_view) { ++lines; });
    // This is the only camera in the scene, so the event system has none to fall back on. Two
    // casts with one line between them show that the message is not repeated.
    scene.camera->setEnabled(false);
    EXPECT_TRUE(scene.cast().empty());
    EXPECT_TRUE(scene.cast().empty());
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace dm
