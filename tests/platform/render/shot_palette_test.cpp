// The colour-blind safe shot palette: enemy and player shots, with the looks and
// effects they carry, drawn in colours every common kind of colour blindness tells
// apart; everything else as it was.
#include "platform/render/draw_list.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/settings/player_settings.hpp"
#include "support/render_scene.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

const char* kRedCube = R"({"type": "MeshRenderer", "mesh": "cube", "sharedMaterial": "red"})";
const char* kRedSparks = R"({"type": "ParticleSystem", "burst": 4, "startColor": [1, 0, 0, 0.5], "endColor": [1, 0, 0, 0.5]})";

std::string shot(const char* name, const char* layer, float x) {
    return std::string(R"({"name": ")") + name + R"(", "layer": ")" + layer + R"(", "position": [)" +
           std::to_string(x) + R"(, 0, 5], "components": [)" + kRedCube + "]}";
}

// As the shots' templates have it: the look on a child that keeps the default layer.
std::string shotWithItsLookOnAChild(const char* name, const char* layer, float x) {
    return std::string(R"({"name": ")") + name + R"(", "layer": ")" + layer + R"(", "position": [)" +
           std::to_string(x) + R"(, 0, 5], "children": [{"name": "Body", "components": [)" + kRedCube + ", " +
           kRedSparks + "]}]}";
}

TEST(ShotPalette, TheSafePaletteRecoloursOnlyTheShots) {
    Settings settings;
    settings.layerNames[3] = "Level";
    settings.layerNames[10] = "PlayerProjectile";
    settings.layerNames[11] = "EnemyProjectile";
    for (const char* palette : {"standard", "colour-blind safe"}) {
        SCOPED_TRACE(palette);
        test::RenderScene s;
        s.load(test::renderScene(shot("Mine", "PlayerProjectile", -1) + "," +
                                 shotWithItsLookOnAChild("Theirs", "EnemyProjectile", 0) + "," +
                                 shotWithItsLookOnAChild("Wall", "Level", 1)),
               {{"red", R"({"type": "Material", "color": [1, 0, 0, 0.9]})"}}, settings);
        s.world->addSystem(std::make_unique<PlayerSettingsSystem>(*s.world)).settings.override("access.shotPalette",
                                                                                               palette);
        ViewConfig c;
        c.mode = ViewMode::Mono;
        advanceParticles(*s.world);  // the bursts
        const DrawList& list = s.build(c);
        std::vector<Color> colours;
        for (const MeshBatch& b : list.blended)
            for (const MeshInstance& i : b.instances) colours.push_back(i.color);
        ASSERT_EQ(colours.size(), 3u);
        const bool safe = std::string(palette) != "standard";
        int red = 0, blue = 0, orange = 0;
        for (Color col : colours) {
            EXPECT_FLOAT_EQ(col.a, 0.9f);
            red += col.r == 1 && col.g == 0 && col.b == 0;
            blue += col.b > 0.8f && col.r < 0.4f;
            orange += col.r > 0.8f && col.g > 0.3f && col.b == 0;
        }
        EXPECT_EQ(red, safe ? 1 : 3);
        EXPECT_EQ(blue, safe ? 1 : 0);
        EXPECT_EQ(orange, safe ? 1 : 0);
        // The enemy shot's sparks take its colour too; the wall's stay red.
        int redSparks = 0, orangeSparks = 0;
        for (const BillboardBatch& b : list.billboards)
            for (const Billboard& i : b.items) {
                EXPECT_FLOAT_EQ(i.color.a, 0.5f);
                redSparks += i.color.r == 1 && i.color.g == 0;
                orangeSparks += i.color.r > 0.8f && i.color.g > 0.3f && i.color.b == 0;
            }
        EXPECT_EQ(redSparks, safe ? 4 : 8);
        EXPECT_EQ(orangeSparks, safe ? 4 : 0);
    }
}

}  // namespace
}  // namespace dm
