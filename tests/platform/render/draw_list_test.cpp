// The draw list read without GL: grouping and instancing, culling, the eyes, shadow
// casters, the interface's order and the reticle, pressed buttons, and mesh names
// that lead nowhere.
#include "platform/render/draw_list.hpp"
#include "platform/ui/button.hpp"
#include "support/render_scene.hpp"

#include <gtest/gtest.h>

#include <cstdio>
namespace dm {
namespace {

// Builds small scenes as JSON text, loads them with their materials through RenderScene, and
// inspects the draw list that build() returns for a view. Objects made here all use the material
// "paint", so a load that includes one must supply it. The text in extra is spliced in after the
// position and has to bring its own leading comma. The last test never reaches a draw list: it
// checks that bad content stops the load and that the error says where.
std::string object(const std::string& name, const std::string& mesh, Vec3 p, const std::string& extra = "") {
    char pos[96];
    std::snprintf(pos, sizeof pos, "[%g, %g, %g]", p.x, p.y, p.z);
    return R"({"name": ")" + name + R"(", "position": )" + pos + extra +
           R"(, "components": [{"type": "MeshRenderer", "mesh": ")" + mesh + R"(", "sharedMaterial": "paint"}]})";
}

// Leaves the mode at its default, which the tests rely on to give two eyes.
ViewConfig stereo() {
    ViewConfig c;
    c.eyeWidth = c.eyeHeight = 100;
    return c;
}

TEST(DrawListTest, OneDrawPerMeshAndMaterialKindWithAnInstancePerObject) {
    test::RenderScene s;
    std::string objects;
    // The cubes stand at x from -2 to 2, six units ahead, so all five are in view. Each piece ends
    // in a comma except the last object added, which keeps the JSON array valid.
    for (int i = 0; i < 5; ++i) objects += object("Cube" + std::to_string(i), "cube", {i - 2.0f, 0, 6}) + ",";
    objects += object("Ball1", "sphere", {0, 1, 6}) + "," + object("Ball2", "sphere", {0, -1, 6}) + ",";
    objects += R"({"name": "Glass", "position": [0, 0, 4], "components": [{"type": "MeshRenderer", "mesh": "cube",
                   "sharedMaterial": "glass"}]},)";
    objects += object("Behind", "cube", {0, 0, -6});
    // The alpha of 0.5 is what sends the glass cube to the blended list, although it shares its
    // mesh with the opaque cubes.
    s.load(test::renderScene(objects), {{"paint", R"({"type": "Material", "color": [1, 0, 0, 1]})"},
                                        {"glass", R"({"type": "Material", "color": [1, 1, 1, 0.5]})"}});
    const DrawList& list = s.build(stereo());
    ASSERT_EQ(list.opaque.size(), 2u);
    std::size_t cubes = 0, balls = 0;
    // This assigns rather than adds, so a second batch of cubes would overwrite the first. The
    // check for exactly two batches above rules that out.
    for (const MeshBatch& b : list.opaque) (b.mesh == "cube" ? cubes : balls) = b.instances.size();
    EXPECT_EQ(cubes, 5u) << "the cube behind the head is left out";
    EXPECT_EQ(balls, 2u);
    ASSERT_EQ(list.blended.size(), 1u);
    EXPECT_TRUE(list.blended[0].blended);
    EXPECT_EQ(list.culled, 1u);
    EXPECT_EQ(list.drawCallsPerEye(), 4u) << "sky, two opaque batches, one blended";
}

TEST(DrawListTest, StereoEyesSitApartByTheDistanceTheSettingsName) {
    test::RenderScene s;
    s.load(test::renderScene(""));
    // Two distances are tried so that a fixed eye separation could not pass.
    for (float ipd : {0.064f, 0.1f}) {
        ViewConfig c = stereo();
        c.stereo.ipd = ipd;
        const DrawList& list = s.build(c);
        ASSERT_EQ(list.eyes.size(), 2u);
        EXPECT_NEAR(list.eyes[1].position.x - list.eyes[0].position.x, ipd, 1e-6f);
    }
    ViewConfig mono = stereo();
    mono.mode = ViewMode::Mono;
    EXPECT_EQ(s.build(mono).eyes.size(), 1u);
}

TEST(DrawListTest, CharactersPickupsAndShotsCastShadowsTheLevelDoesNot) {
    // The scene refers to layers by name, so the names have to be in the settings handed to
    // load().
    Settings settings;
    settings.layerNames[8] = "Player";
    settings.layerNames[3] = "Level";
    test::RenderScene s;
    s.load(test::renderScene(object("Hero", "capsule", {0, 0, 5}, R"(, "layer": "Player")") + "," +
                             object("Wall", "cube", {0, 0, 8}, R"(, "layer": "Level")") + "," +
                             object("Follower", "capsule", {0, 0, -3}, R"(, "layer": "Player")") + "," +
                             object("Crate", "cube", {0, 0, -3}, R"(, "layer": "Level")")),
           {{"paint", R"({"type": "Material"})"}}, settings);
    const DrawList& list = s.build(stereo());
    // Hero and Follower share the capsule batch although Follower is behind the head, since its
    // shadow may still fall into view. Wall is alone in the cube batch because Crate, equally far
    // behind, casts nothing and is the one object culled.
    ASSERT_EQ(list.opaque.size(), 2u);
    for (const MeshBatch& b : list.opaque) {
        EXPECT_EQ(b.castsShadow, b.mesh == "capsule") << b.mesh;
        EXPECT_EQ(b.instances.size(), b.mesh == "capsule" ? 2u : 1u) << "a caster behind the head still casts";
    }
    EXPECT_EQ(list.culled, 1u);
}

TEST(DrawListTest, CanvasesStackByOrderChildrenOverParentsAndTheReticleOverAll) {
    test::RenderScene s;
    // Top comes first in the scene but has the higher sorting order, so drawing in scene order
    // would fail. Each image has one full colour channel, which identifies it in the checks below.
    s.load(test::renderScene(R"(
      {"name": "Top", "position": [0, 0, 3], "components": [{"type": "Canvas", "sortingOrder": 2}],
       "children": [{"name": "T", "components": [{"type": "Image", "color": [0, 0, 1, 1]}]}]},
      {"name": "Back", "position": [0, 0, 3], "components": [{"type": "Canvas"}],
       "children": [{"name": "Panel", "components": [{"type": "Image", "color": [1, 0, 0, 1]}],
                     "children": [{"name": "Label", "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]}]},
      {"name": "Reticle", "position": [0, 0, 2], "components": [{"type": "Image", "width": 0.1, "height": 0.1}]})"));
    const DrawList& list = s.build(stereo());
    ASSERT_EQ(list.ui.size(), 3u);
    EXPECT_EQ(list.ui[0].color.r, 1) << "the panel first";
    EXPECT_EQ(list.ui[1].color.g, 1) << "its child over it";
    EXPECT_EQ(list.ui[2].color.b, 1) << "the higher sorting order last";
    EXPECT_EQ(list.overlay.size(), 1u) << "a graphic outside any canvas is the reticle";
}

TEST(DrawListTest, APressedButtonShowsItsPressedColourForAMoment) {
    test::RenderScene s;
    s.load(test::renderScene(R"({"name": "Canvas", "position": [0, 0, 3], "components": [{"type": "Canvas"}],
       "children": [{"name": "B", "components": [{"type": "Image"},
         {"type": "Button", "normalColor": [1, 1, 1, 1], "pressedColor": [0.25, 0.25, 0.25, 1]}]}]})"));
    // The press comes before the first build, and no frame runs in between, so the list must show
    // the pressed colour at once.
    s.world->findByPath("Canvas/B")->getComponent<Button>()->press();
    EXPECT_FLOAT_EQ(s.build(stereo()).ui.at(0).color.r, 0.25f);
    // Twelve frames make 0.2 seconds, by which time the button must be back to its normal colour.
    for (int i = 0; i < 12; ++i) s.world->frame(1.0 / 60);
    EXPECT_FLOAT_EQ(s.build(stereo()).ui.at(0).color.r, 1);
}

TEST(DrawListTest, AMeshNameThatLeadsNowhereFailsTheLoadNamingFileObjectAndMesh) {
    test::RenderScene s;
    try {
        // No file of this name is written to the scene's directory, so the mesh cannot be found.
        s.load(test::renderScene(object("Crate", "models/crate.glb", {0, 0, 3})), {{"paint", R"({"type": "Material"})"}});
        // FAIL() returns from the test instead of throwing, so the catch below sees only errors
        // from the load.
        FAIL() << "the load went through";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.file(), "scene.json");
        EXPECT_EQ(e.objectPath(), "Crate");
        EXPECT_NE(std::string(e.what()).find("models/crate.glb"), std::string::npos) << e.what();
    }
    // Files that exist but cannot be read stop the load too, before any frame.
    test::writeFile(s.dir / "models/broken.glb", "glTF but not really");
    // Both broken files must exist before the loads below, or those would only repeat the
    // missing-file case.
    test::writeFile(s.dir / "textures/broken.png", "not a picture");
    // The first texture is missing and the second exists but cannot be decoded; both must be named
    // in the error.
    for (const char* texture : {"textures/none.png", "textures/broken.png"}) {
        try {
            // The scene has no object using the material, so textures are checked for every
            // material loaded and not just for those drawn.
            s.load(test::renderScene(""), {{"paint", std::string(R"({"type": "Material", "mainTexture": ")") + texture + "\"}"}});
            FAIL() << "the load went through with " << texture;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(texture), std::string::npos) << e.what();
        }
    }
    try {
        // The same scene fixture is loaded again after earlier failures, so a failed load must
        // leave it able to load once more.
        s.load(test::renderScene(object("Crate", "models/broken.glb", {0, 0, 3})), {{"paint", R"({"type": "Material"})"}});
        FAIL() << "the load went through with a broken model";
    } catch (const ContentError& e) {
        // The file is found this time, yet the error must still name the object that asked for it.
        EXPECT_EQ(e.objectPath(), "Crate");
        EXPECT_NE(std::string(e.what()).find("models/broken.glb"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace dm
