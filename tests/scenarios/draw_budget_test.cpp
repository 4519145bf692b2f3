// What the game's views cost to draw, read from the draw list without a GPU: the
// busiest level start and the arena crowded with 200 enemies and their shots stay
// within a phone's budget in a viewer (150 draw calls an eye, 100k triangles a frame).
#include "platform/render/draw_list_builder.hpp"
#include "platform/render/render_resources.hpp"
#include "support/content_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace dm {
namespace {

constexpr std::size_t kDrawCallsPerEye = 150;
constexpr std::size_t kTrianglesPerFrame = 100000;

struct Cost {
    std::size_t drawCalls = 0;
    std::size_t triangles = 0;  // both eyes
};

struct DrawBudget : ::testing::Test {
    Cost cost() {
        DrawListBuilder builder(resources, nullptr);
        DrawList list;
        builder.build(*w.world, ViewConfig{}, list);
        Cost c{list.drawCallsPerEye(), 0};
        for (const auto* batches : {&list.opaque, &list.blended})
            for (const MeshBatch& b : *batches) c.triangles += resources.mesh(b.mesh).indices.size() / 3 * b.instances.size();
        for (const BillboardBatch& b : list.billboards) c.triangles += 2 * b.items.size();
        c.triangles = c.triangles * list.eyes.size() + 2 * (list.ui.size() + list.overlay.size()) * list.eyes.size();
        return c;
    }
    void expectWithinBudget(const Cost& c, const std::string& view) {
        std::printf("%s: %zu draw calls an eye, %zu triangles a frame\n", view.c_str(), c.drawCalls, c.triangles);
        EXPECT_LE(c.drawCalls, kDrawCallsPerEye) << view;
        EXPECT_LE(c.triangles, kTrianglesPerFrame) << view;
    }

    test::ContentWorld w;
    RenderResources resources{test::sourceContent()};
};

TEST_F(DrawBudget, TheBusiestLevelStart) {
    Cost busiest;
    int which = 0;
    for (int level = 1; level <= 15; ++level) {
        w.store.setInt("curlvl", level);
        w.load(2);
        w.step(3);
        Cost c = cost();
        if (c.drawCalls > busiest.drawCalls || (c.drawCalls == busiest.drawCalls && c.triangles > busiest.triangles)) {
            busiest = c;
            which = level;
        }
    }
    expectWithinBudget(busiest, "level " + std::to_string(which) + " at its start");
}

TEST_F(DrawBudget, TheArenaWithTwoHundredEnemiesAndTheirShots) {
    w.load(5);
    const char* kinds[] = {"ArenaRangedEnemy", "ArenaChaser", "ArenaPatroller", "ArenaBurstTurret"};
    for (int i = 0; i < 200; ++i) {
        // Rings ahead of the player, all in view of the head camera.
        float angle = -0.6f + 1.2f * static_cast<float>(i % 20) / 19.0f;
        float r = 6.0f + 1.8f * static_cast<float>(i / 20);
        Vec3 at{r * std::sin(angle), 0, r * std::cos(angle)};
        w.world->instantiate(*w.content->findTemplate(kinds[i % 4]).target, at, identityQuat);
    }
    w.step(90);  // a second and a half: the turrets and ranged enemies have fired
    expectWithinBudget(cost(), "the arena with 200 enemies");
}

}  // namespace
}  // namespace dm
