// Mesh queries: a move that stays over its polygon is answered without a search, and
// the answer is the very point Detour's slide and closest point give.
#include "platform/navigation/nav_mesh_builder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace dm {
namespace {

// A floor with a 25-degree ramp up to a landing, so that polygons meet at edges and the
// surface height varies within them.
std::unique_ptr<NavMesh> rampScene() {
    NavGeometry g;
    const float rise = std::tan(glm::radians(25.0f)) * 6;
    g.add({{-10, 0, -10}, {0, 0, -10}, {0, 0, 10}, {-10, 0, 10}}, {0, 3, 2, 0, 2, 1}, true);
    g.add({{0, 0, -4}, {6, rise, -4}, {6, rise, 4}, {0, 0, 4}}, {0, 3, 2, 0, 2, 1}, true);
    g.add({{6, rise, -4}, {10, rise, -4}, {10, rise, 4}, {6, rise, 4}}, {0, 3, 2, 0, 2, 1}, true);
    std::string problem;
    auto mesh = buildNavMesh(g, {}, problem);
    EXPECT_TRUE(mesh) << problem;
    return mesh;
}

bool sameBits(Vec3 a, Vec3 b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

TEST(NavMeshQueries, AMoveWithinItsPolygonAgreesWithTheSlide) {
    auto mesh = rampScene();
    ASSERT_TRUE(mesh);
    std::uint32_t state = 99;
    auto unit = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    int within = 0, beyond = 0;
    for (int k = 0; k < 2000; ++k) {
        Vec3 start;
        const PolyRef poly = mesh->nearest({unit() * 20 - 10, 2, unit() * 20 - 10}, {1, 4, 1}, start);
        if (!poly) continue;
        const Vec3 goal = start + Vec3{unit() * 4 - 2, 0, unit() * 4 - 2};
        PolyRef visited[16];
        Vec3 reached = goal;
        const int count = mesh->moveAlongSurface(poly, start, goal, reached, visited, 16);
        Vec3 onSurface;
        if (mesh->surfaceWithin(poly, goal, onSurface)) {
            ++within;
            ASSERT_EQ(count, 1);
            EXPECT_EQ(visited[0], poly);
            EXPECT_TRUE(sameBits(reached, goal));
            EXPECT_TRUE(sameBits(onSurface, mesh->closestPoint(poly, reached)));
        } else {
            ++beyond;
            EXPECT_TRUE(count != 1 || !sameBits(reached, goal)) << "the slide left the polygon or was held back";
        }
    }
    EXPECT_GT(within, 200);
    EXPECT_GT(beyond, 200);
    Vec3 ignored;
    EXPECT_FALSE(mesh->surfaceWithin(0, {0, 0, 0}, ignored)) << "no polygon";
    EXPECT_FALSE(mesh->surfaceWithin(mesh->nearest({-5, 0, 0}, {1, 1, 1}, ignored), {NAN, 0, 0}, ignored));
}

}  // namespace
}  // namespace dm
