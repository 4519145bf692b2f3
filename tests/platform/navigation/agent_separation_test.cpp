// Agents pushed apart: overlapping neighbours end side by side, while agents on
// another floor or out of reach are left where they stand.
#include "platform/navigation/agent_separation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace dm {
namespace {

struct Pair {
    const char* what;
    Vec3 second;    // the first body stands at the origin; both have radius 0.5, height 2
    bool pushed;    // whether they end apart by at least their radii
    bool touching;
};

void PrintTo(const Pair& p, std::ostream* os) { *os << p.what; }

struct PairTest : ::testing::TestWithParam<Pair> {};

TEST_P(PairTest, OverlapsAreResolvedOnlyBetweenNeighboursOnOneFloor) {
    const Pair& p = GetParam();
    AgentSeparation separation;
    const std::vector<AgentSeparation::Body> bodies{{{0, 0, 0}, 0.5f, 2}, {p.second, 0.5f, 2}};
    const std::vector<Vec3>& push = separation.resolve(bodies);
    const Vec3 a = bodies[0].position + push[0], b = bodies[1].position + push[1];
    const float apart = std::hypot(a.x - b.x, a.z - b.z);
    if (p.pushed) {
        EXPECT_GT(apart, 0.99f);
        EXPECT_NEAR(push[0].y, 0, 1e-6f) << "pushes stay level";
        EXPECT_NEAR(magnitude(push[0] + push[1]), 0, 1e-5f) << "both give way alike";
    } else {
        EXPECT_EQ(push[0], vec::zero);
        EXPECT_EQ(push[1], vec::zero);
    }
    EXPECT_EQ(separation.touching(0), p.touching);
    EXPECT_EQ(separation.touching(1), p.touching);
}

INSTANTIATE_TEST_SUITE_P(Separation, PairTest,
                         ::testing::Values(Pair{"on the same spot", {0, 0, 0}, true, true},
                                           Pair{"half inside", {0.5f, 0, 0.2f}, true, true},
                                           Pair{"across a cell edge", {-0.3f, 0, -0.7f}, true, true},
                                           Pair{"just apart", {1.2f, 0, 0}, false, true},
                                           Pair{"out of reach", {3, 0, 0}, false, false},
                                           Pair{"on the floor above", {0.2f, 2.5f, 0}, false, false}));

// A crowd packed into one spot spreads out: every pair ends nearly clear of each
// other within a second of frames, called once a frame as the navigation system does.
TEST(Separation, APackedCrowdSpreadsOut) {
    AgentSeparation separation;
    std::vector<AgentSeparation::Body> bodies;
    for (int i = 0; i < 40; ++i) {
        const Vec3 at{0.01f * static_cast<float>(i % 7), 0, 0.01f * static_cast<float>(i / 7)};
        bodies.push_back({at, 0.5f, 2});
    }
    for (int frame = 0; frame < 60; ++frame) {
        const std::vector<Vec3>& push = separation.resolve(bodies);
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i].position += push[i];
    }
    float closest = 1e9f;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        for (std::size_t j = i + 1; j < bodies.size(); ++j)
            closest = std::min(closest, std::hypot(bodies[i].position.x - bodies[j].position.x,
                                                   bodies[i].position.z - bodies[j].position.z));
    EXPECT_GT(closest, 0.9f);
}

}  // namespace
}  // namespace dm
