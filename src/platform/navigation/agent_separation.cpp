// Agents pushed apart: a few relaxation rounds over the neighbouring pairs, each body
// moved by the mean of its pushes, so a crowd settles without shaking.
#include "platform/navigation/agent_separation.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace dm {

namespace {
// Rounds and the share of each overlap a round removes: agents settle within a frame
// or two without being thrown apart by one deep overlap.
constexpr int kRounds = 4;
constexpr float kResolve = 0.7f;
// Pairs are gathered once a frame a little beyond touching, so that bodies a round's
// push brings together are still seen.
constexpr float kSlack = 0.5f;
constexpr float kCoincident = 1e-4f;

// Bodies on the very same spot split along a direction fixed by their order, so the
// result does not depend on rounding.
// floor(t) as a cell number, without a library call for the usual magnitudes: truncation
// is floor for t >= 0, one above it for negative t with a fraction, and exact from 2^24 on.
std::int32_t cellOf(float t) {
    if (!(std::abs(t) < 1e9f)) return static_cast<std::int32_t>(std::floor(t));
    const auto c = static_cast<std::int32_t>(t);
    return static_cast<float>(c) > t ? c - 1 : c;
}

Vec3 splitDirection(std::int32_t i) {
    const float angle = static_cast<float>(i) * 2.39996323f;  // the golden angle spreads them round
    return {std::cos(angle), 0, std::sin(angle)};
}
}  // namespace

std::uint32_t AgentSeparation::slotOf(std::int32_t cx, std::int32_t cz) const {
    const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
    return h & static_cast<std::uint32_t>(heads_.size() - 1);
}

void AgentSeparation::bucket(const std::vector<Body>& bodies, float cell) {
    const std::size_t n = bodies.size();
    // A sparse table: most of the cells round a body are empty, and a slot shared with
    // another cell costs a walk down its list.
    heads_.assign(std::bit_ceil(8 * n), -1);
    next_.resize(n);
    cellX_.resize(n);
    cellZ_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {  // each slot lists its bodies latest first
        cellX_[i] = cellOf(bodies[i].position.x / cell);
        cellZ_[i] = cellOf(bodies[i].position.z / cell);
        const std::uint32_t slot = slotOf(cellX_[i], cellZ_[i]);
        next_[i] = heads_[slot];
        heads_[slot] = static_cast<std::int32_t>(i);
    }
}

// Every pair close enough to touch this frame (a slack beyond their radii), each once,
// the lower index first. A body's pairs are listed by neighbouring cell, row by row,
// and then by index, so the pushes add up the same every time.
void AgentSeparation::gatherPairs(const std::vector<Body>& bodies) {
    pairs_.clear();
    const auto n = static_cast<std::int32_t>(bodies.size());
    // Plain pointers: the pair list growing must not make every probe reload them.
    const std::int32_t* heads = heads_.data();
    const std::int32_t* next = next_.data();
    const std::int32_t* cellX = cellX_.data();
    const std::int32_t* cellZ = cellZ_.data();
    const Body* body = bodies.data();
    for (std::int32_t i = 0; i < n; ++i) {
        const Body& a = body[i];
        for (std::int32_t cx = cellX[i] - 1; cx <= cellX[i] + 1; ++cx)
            for (std::int32_t cz = cellZ[i] - 1; cz <= cellZ[i] + 1; ++cz) {
                const std::size_t first = pairs_.size();
                for (std::int32_t j = heads[slotOf(cx, cz)]; j > i; j = next[j]) {
                    if (cellX[j] != cx || cellZ[j] != cz) continue;  // another cell in the slot
                    const Body& b = body[j];
                    if (std::abs(a.position.y - b.position.y) >= std::max(a.height, b.height)) continue;
                    const float reach = a.radius + b.radius + kSlack;
                    const float ex = a.position.x - b.position.x, ez = a.position.z - b.position.z;
                    if (ex * ex + ez * ez >= reach * reach) continue;
                    pairs_.push_back({i, j, a.radius + b.radius});
                }
                std::reverse(pairs_.begin() + static_cast<std::ptrdiff_t>(first), pairs_.end());  // lists run latest first
            }
    }
    for (const Pair& p : pairs_) touching_[p.i] = touching_[p.j] = 1;
}

const std::vector<Vec3>& AgentSeparation::resolve(const std::vector<Body>& bodies) {
    const std::size_t n = bodies.size();
    push_.assign(n, vec::zero);
    touching_.assign(n, 0);
    if (n < 2) return push_;
    float widest = 0;
    for (const Body& b : bodies) widest = std::max(widest, b.radius);
    const float cell = std::max(2 * widest + kSlack, 1e-3f);
    bucket(bodies, cell);
    gatherPairs(bodies);
    if (pairs_.empty()) return push_;

    // Only bodies in a pair move: the rounds walk them alone, so a sparse crowd costs
    // little beyond finding its pairs.
    involved_.clear();
    for (std::size_t i = 0; i < n; ++i)
        if (touching_[i]) involved_.push_back(static_cast<std::int32_t>(i));
    relaxed_.resize(n);
    for (std::int32_t i : involved_) relaxed_[i].at = bodies[i].position;
    for (int round = 0; round < kRounds; ++round) {
        for (std::int32_t i : involved_) {
            relaxed_[i].sum = vec::zero;
            relaxed_[i].weight = 0;
        }
        for (const Pair& p : pairs_) {
            Relaxed& a = relaxed_[p.i];
            Relaxed& b = relaxed_[p.j];
            Vec3 apart{a.at.x - b.at.x, 0, a.at.z - b.at.z};
            const float d2 = apart.x * apart.x + apart.z * apart.z;
            if (d2 >= p.reach * p.reach) continue;
            const float d = std::sqrt(d2);
            apart = d > kCoincident ? apart / d : splitDirection(p.i);
            const Vec3 share = apart * ((p.reach - d) * 0.5f * kResolve);
            a.sum += share;
            b.sum -= share;
            a.weight += 1;
            b.weight += 1;
        }
        for (std::int32_t i : involved_) {
            Relaxed& r = relaxed_[i];
            if (r.weight > 0) r.at += r.sum / r.weight;
        }
    }
    for (std::int32_t i : involved_) push_[i] = relaxed_[i].at - bodies[i].position;
    return push_;
}

}  // namespace dm
