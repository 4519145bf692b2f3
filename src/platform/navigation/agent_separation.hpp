// Keeps navigation agents from standing inside each other: after every agent has
// walked its frame, overlapping neighbours are pushed apart, the way crowd agents of
// navigation libraries resolve their collisions. Neighbours are found through a grid
// of cells bucketed by hash, so the cost grows with the agents, not their pairs.
#pragma once

#include "platform/core/math.hpp"

#include <cstdint>
#include <vector>

namespace dm {

class AgentSeparation {
public:
    struct Body {
        Vec3 position;  // on the mesh surface
        float radius;
        float height;
    };

    // The push each body needs so that none overlaps another in the ground plane;
    // bodies whose heights do not overlap (another floor) leave each other alone.
    // The result holds one push per body and stays valid until the next call.
    const std::vector<Vec3>& resolve(const std::vector<Body>& bodies);
    // Per body of the last call: whether another stood within touching reach of it.
    bool touching(std::size_t body) const { return touching_[body] != 0; }

private:
    // Two bodies close enough to touch, the lower index first, with their radii's sum.
    struct Pair {
        std::int32_t i, j;
        float reach;
    };
    // A body in a pair while the rounds push it: where it is, and this round's pushes.
    struct Relaxed {
        Vec3 at;
        Vec3 sum;
        float weight;
    };
    void bucket(const std::vector<Body>& bodies, float cell);
    void gatherPairs(const std::vector<Body>& bodies);
    std::uint32_t slotOf(std::int32_t cx, std::int32_t cz) const;

    // Buffers keep their size between frames: steady play allocates nothing.
    std::vector<std::int32_t> heads_;  // first body of each hash slot, -1 when empty
    std::vector<std::int32_t> next_;   // next body in the same slot, a lower index
    std::vector<std::int32_t> cellX_, cellZ_;
    std::vector<Pair> pairs_;
    std::vector<std::int32_t> involved_;  // bodies in at least one pair, in order
    std::vector<Relaxed> relaxed_;
    std::vector<Vec3> push_;
    std::vector<char> touching_;
};

}  // namespace dm
