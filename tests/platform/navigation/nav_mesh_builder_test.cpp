// The mesh build: floors become mesh, obstacles cut it through their whole footprint
// (not just their outline), and agents keep their radius from every obstacle.
#include "platform/navigation/nav_mesh_builder.hpp"

#include <gtest/gtest.h>

#include <array>

namespace dm {
namespace {

// A closed box with outward faces (cross(b - a, c - a) points out), the way colliders give them.
void addBox(NavGeometry& g, Vec3 centre, Vec3 half, bool walkable) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n{0, 0, 0}, u{0, 0, 0}, v{0, 0, 0};
            n[axis] = sign * half[axis];
            u[(axis + 1) % 3] = half[(axis + 1) % 3];
            v[(axis + 2) % 3] = half[(axis + 2) % 3];
            const int first = static_cast<int>(vertices.size());
            for (Vec3 p : {centre + n - u - v, centre + n + u - v, centre + n + u + v, centre + n - u + v})
                vertices.push_back(p);
            const std::array<int, 6> out =
                sign > 0 ? std::array<int, 6>{0, 1, 2, 0, 2, 3} : std::array<int, 6>{0, 2, 1, 0, 3, 2};
            for (int k : out) indices.push_back(first + k);
        }
    }
    g.add(vertices, indices, walkable);
}

// A 30 x 30 floor with a thin wall, a thick block and a raised walkable platform.
struct BuiltScene : ::testing::Test {
    void SetUp() override {
        addBox(geometry, {0, -0.25f, 0}, {15, 0.25f, 15}, true);
        addBox(geometry, {-8, 1.5f, 0}, {0.5f, 1.5f, 5}, false);  // thin wall along z
        addBox(geometry, {6, 1.5f, 0}, {3, 1.5f, 3}, false);      // thick block
        addBox(geometry, {0, 0.5f, 10}, {2, 0.5f, 2}, true);      // platform one metre up
        mesh = buildNavMesh(geometry, settings, problem);
        ASSERT_TRUE(mesh) << problem;
    }
    // Whether the mesh lies right above or below `p` (within `reach`), and where.
    bool meshAt(Vec3 p, Vec3& found, float reach) const {
        if (!mesh->nearest(p, {0.05f, reach, 0.05f}, found)) return false;
        return std::hypot(found.x - p.x, found.z - p.z) < 1e-3f;
    }
    float pathLength(Vec3 from, Vec3 to) const {
        Vec3 a, b;
        PolyRef pa = mesh->nearest(from, {1, 2, 1}, a), pb = mesh->nearest(to, {1, 2, 1}, b);
        std::vector<PolyRef> path(256);
        PathSearch s = mesh->findPath(pa, pb, a, b, path.data(), 256);
        EXPECT_FALSE(s.partial);
        std::vector<Vec3> corners(257);
        int n = mesh->straightPath(a, b, path.data(), s.count, corners.data(), 257);
        float length = 0;
        for (int i = 1; i < n; ++i) length += distance(corners[i - 1], corners[i]);
        return length;
    }

    NavigationSettings settings;
    NavGeometry geometry;
    std::string problem;
    std::unique_ptr<NavMesh> mesh;
};

TEST_F(BuiltScene, MeshCoversFloorsAndSparesObstaclesWithTheAgentRadius) {
    struct Case {
        const char* where;
        Vec3 at;
        bool mesh;
        float height;
    } cases[] = {
        {"open floor", {-3, 0, -10}, true, 0},
        {"beside the thin wall, clear of the radius", {-9.7f, 0, 0}, true, 0},
        {"thin wall footprint", {-8, 0, 0}, false, 0},
        {"within the radius of the thin wall", {-8.8f, 0, 0}, false, 0},
        {"thick block's inside at floor level", {6, 0, 0}, false, 0},
        {"thick block's inside, near its top", {6, 2.9f, 0}, false, 0},
        {"on the thick block (not walkable)", {6, 3, 0}, false, 0},
        {"on the walkable platform", {0, 1, 10}, true, 1},
        {"floor under the platform", {0, 0, 10}, false, 0},
    };
    for (const Case& c : cases) {
        Vec3 found;
        ASSERT_EQ(meshAt(c.at, found, 0.3f), c.mesh) << c.where;
        if (c.mesh) {
            EXPECT_NEAR(found.y, c.height, 0.15f) << c.where;
        }
    }
}

TEST_F(BuiltScene, PathsGoRoundTheWallAndTheBlock) {
    // Through the thin wall would be 4 units; round its end (z = 5 plus clearance) is longer.
    EXPECT_GT(pathLength({-10, 0, 0}, {-6, 0, 0}), 2 * std::sqrt(2 * 2 + 5.5f * 5.5f) - 0.1f);
    // Across the open floor the path is straight.
    EXPECT_NEAR(pathLength({-3, 0, -10}, {3, 0, -10}), 6, 0.05f);
}

TEST(NavMeshBuild, NothingWalkableGivesNoMeshAndNoProblem) {
    NavGeometry g;
    addBox(g, {0, 1, 0}, {5, 1, 5}, false);
    std::string problem;
    EXPECT_EQ(buildNavMesh(g, {}, problem), nullptr);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(buildNavMesh(NavGeometry{}, {}, problem), nullptr);
    EXPECT_EQ(problem, "");
}

TEST(NavMeshBuild, BadSettingsAreReported) {
    NavGeometry g;
    addBox(g, {0, -0.25f, 0}, {5, 0.25f, 5}, true);
    NavigationSettings zeroCell, steep;
    zeroCell.cellSize = 0;
    steep.maxSlope = 90;
    for (const NavigationSettings& s : {zeroCell, steep}) {
        std::string problem;
        EXPECT_EQ(buildNavMesh(g, s, problem), nullptr);
        EXPECT_NE(problem, "");
    }
}

TEST(NavMeshBuild, SlopesSteeperThanTheLimitAreNotFloor) {
    // Two ramps rising along x: 30 degrees (walkable under the default 45) and 60.
    for (float degrees : {30.0f, 60.0f}) {
        const float rise = std::tan(glm::radians(degrees)) * 4;
        NavGeometry g;
        g.add({{0, 0, -4}, {4, rise, -4}, {4, rise, 4}, {0, 0, 4}}, {0, 3, 2, 0, 2, 1}, true);
        std::string problem;
        auto mesh = buildNavMesh(g, {}, problem);
        EXPECT_EQ(mesh != nullptr, degrees < 45) << degrees << " " << problem;
    }
}

}  // namespace
}  // namespace dm
