// Materials by property name, and renderers' own copies versus the shared material.
#include "platform/render/material.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/render/renderer.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dm {
namespace {

// The first two cases set a bare Material by property name and read it back through its plain
// fields, then the other way round, and check that names outside the standard set stay apart. The
// fixture cases load one shared material and three renderers from JSON, then compare
// sharedMaterial(), material() and drawnMaterial(). The last gives the renderer's own copy once
// material() has made one, and the shared material until then. The fixture is built anew for each
// case, so recolouring the shared asset in one does not reach the next.
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(MaterialTest, StandardNamesReachTheContentFields) {
    Material m;
    m.setColor(Material::kColor, kRed);
    m.setColor(Material::kEmissionColor, kBlue);
    // The fields are Vec3 but the setters take two numbers: an offset gets z 0 and a scale gets z
    // 1, so {2, 3} is held as (2, 3, 1).
    m.setTextureOffset(Material::kMainTexture, {0.5f, 0.25f});
    m.setTextureScale(Material::kMainTexture, {2, 3});
    EXPECT_EQ(m.color, kRed);
    EXPECT_EQ(m.emissionColor, kBlue);
    EXPECT_EQ(m.mainTextureOffset, Vec3(0.5f, 0.25f, 0));
    EXPECT_EQ(m.mainTextureScale, Vec3(2, 3, 1));
    // Writing the field and reading by name shows that both routes reach one value, not two that
    // need syncing.
    m.color = kBlue;
    EXPECT_EQ(m.getColor("_Color"), kBlue);
    EXPECT_EQ(m.getTextureScale("_MainTex"), Vec2(2, 3));
}

TEST(MaterialTest, OtherNamesExistOnceSetAndAreFaultsBefore) {
    Material m;
    EXPECT_FALSE(m.hasColor("_TintColor"));
    EXPECT_THROW(m.getColor("_TintColor"), std::logic_error);
    EXPECT_THROW(m.getTextureOffset("_BumpMap"), std::logic_error);
    m.setColor("_TintColor", kRed);
    // Only the offset is set here, yet the scale becomes readable too.
    m.setTextureOffset("_BumpMap", {1, 2});
    EXPECT_EQ(m.getColor("_TintColor"), kRed);
    EXPECT_EQ(m.getTextureOffset("_BumpMap"), Vec2(1, 2));
    EXPECT_EQ(m.getTextureScale("_BumpMap"), Vec2(1, 1)) << "a texture set by offset keeps the unit scale";
    EXPECT_EQ(m.color, Color{}) << "an extra name must not land on a standard property";
}

// Two crates sharing one material from content, and a renderer with none.
struct RendererTest : ::testing::Test {
    RendererTest() {
        registerRenderComponents(registry);
        content = std::make_unique<Content>(registry);
        content->addAssetText("crate", R"({"type": "Material", "color": "#00FF00", "emissionColor": [0.5, 0.5, 0.5],
                                           "mainTextureScale": [2, 4, 1]})",
                              "crate.json");
        content->addSceneText(R"({"objects": [
          {"name": "A", "components": [{"type": "MeshRenderer", "sharedMaterial": "crate", "mesh": "Crate"}]},
          {"name": "B", "components": [{"type": "MeshRenderer", "sharedMaterial": "crate"}]},
          {"name": "Bare", "components": [{"type": "MeshRenderer"}]}
        ]})",
                              "scene.json");
        content->compile();
        w.world.setSceneSource(content.get());
        w.world.loadSceneNow(0);
    }
    // The path must name an object with a renderer, since the result of each lookup is
    // dereferenced directly.
    Renderer& at(const char* path) { return *w.world.findByPath(path)->getComponent<Renderer>(); }

    // Members are destroyed in reverse order, so the world goes before the content it was pointed
    // at, and the content before the registry it was built on.
    ComponentRegistry registry;
    std::unique_ptr<Content> content;
    test::TestWorld w{{}, false};
};

TEST_F(RendererTest, ContentSetsTheMaterialAndMesh) {
    Material* shared = content->asset<Material>("crate");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(shared->getColor(Material::kEmissionColor), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(shared->getTextureScale(Material::kMainTexture), Vec2(2, 4));
    EXPECT_EQ(at("A").sharedMaterial(), shared);
    EXPECT_EQ(at("A").mesh, "Crate");
    EXPECT_EQ(at("A").drawnMaterial(), shared);
}

TEST_F(RendererTest, OwnCopyChangesOnlyItsRenderer) {
    Renderer& a = at("A");
    Renderer& b = at("B");
    Material& own = a.material();
    EXPECT_EQ(&a.material(), &own) << "the copy is made once";
    EXPECT_EQ(own.color, (Color{0, 1, 0, 1})) << "the copy starts as the shared material";
    own.setColor(Material::kColor, kRed);
    EXPECT_EQ(a.drawnMaterial()->color, kRed);
    EXPECT_EQ(b.drawnMaterial()->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(a.sharedMaterial()->color, (Color{0, 1, 0, 1}));
}

TEST_F(RendererTest, SharedChangesShowWhereNoOwnCopyHidesThem) {
    Renderer& a = at("A");
    Renderer& b = at("B");
    // Called only for its effect: it makes A's own copy while the shared colour is still green.
    a.material();
    b.sharedMaterial()->setColor(Material::kColor, kBlue);
    EXPECT_EQ(b.drawnMaterial()->color, kBlue);
    EXPECT_EQ(a.drawnMaterial()->color, (Color{0, 1, 0, 1}));
    // This is the pointer A already had, but setting it still drops the own copy, so A turns from
    // green to blue.
    a.setSharedMaterial(b.sharedMaterial());
    EXPECT_FALSE(a.hasOwnMaterial());
    EXPECT_EQ(a.drawnMaterial()->color, kBlue);
}

TEST_F(RendererTest, NoSharedMaterialGivesAnEmptyOwnOne) {
    Renderer& bare = at("Bare");
    EXPECT_EQ(bare.sharedMaterial(), nullptr);
    EXPECT_EQ(bare.drawnMaterial(), nullptr);
    // With nothing to copy, material() makes a fresh one, and the shared pointer stays null.
    bare.material().setColor(Material::kColor, kRed);
    EXPECT_EQ(bare.drawnMaterial()->color, kRed);
    EXPECT_EQ(bare.sharedMaterial(), nullptr);
}

}  // namespace
}  // namespace dm
