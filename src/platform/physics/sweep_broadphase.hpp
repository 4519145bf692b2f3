// Bullet's broadphase, unchanged in how it finds pairs, with a faster walk for the
// sweeps Bullet makes inside a step (continuous collision of fast bodies), and a
// faster search for the pairs of a box that moved. Only the physics world (and its
// test) includes this header.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <array>
#include <cstdint>
#include <vector>

namespace dm::detail {

// A fast body's sweep walks the whole tree along its path, crowd and all, although
// the layer matrix lets it hit only a few layers: a shot flying through a crowd it
// ignores tests every box there. During a step this broadphase walks a flat copy of
// Bullet's trees in Bullet's own order, with each subtree's layers, and passes over
// the subtrees holding no layer the swept body may meet, so the same objects are
// tested in the same order. The copy is made again whenever Bullet changed a tree.
//
// Proxies carry their layer in bits 1-5 of their filter group (a negative group
// counts as every layer); the swept body is told by its position, which is where
// Bullet starts its sweep, and when two bodies stand there, nothing is passed over.
class SweepBroadphase : public btDbvtBroadphase {
public:
    // Set in the filter group of any proxy that may be a dynamic body (clear on every
    // other one, unless the group is negative), so copying a tree need not look at
    // every object behind it.
    static constexpr int kMaybeDynamic = 1 << 7;
    // Set in the filter group of every proxy of a body (its colliders and triggers).
    static constexpr int kOfABody = 1 << 6;
    // Tells the pair search that the pair filter refuses every pair of two proxies with
    // non-negative groups and neither of them of a body, so it need not be asked.
    void setBodilessPairsRefused(bool refused) { bodilessRefused_ = refused; }
    // meets[i]: the layers a body on layer i may meet.
    void setLayerMatrix(const std::array<std::uint32_t, 32>& meets);
    // Between these, sweeps are Bullet's own continuous-collision sweeps. Bodies have
    // moved since the copy was made (the last step), without a new box yet.
    void beginStep() {
        stepping_ = true;
        ++epoch_;
    }
    void endStep() { stepping_ = false; }
    // A proxy's filter group changed.
    void groupsChanged() { ++epoch_; }

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    // Bullet's own update, step for step; only the search for the moved box's pairs is
    // a loop made for one box against a tree (Bullet's is for two trees), which meets the
    // same leaves in the same order.
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

private:
    struct Entry {
        btDbvtAabbMm volume;
        const btBroadphaseProxy* proxy;  // null on an inner node
        std::uint32_t size;              // entries in its subtree, itself included
        std::uint32_t layers;            // the layers of the proxies below
    };
    struct Mover {
        btVector3 at;
        const btBroadphaseProxy* proxy;
    };
    // The walks keep their stack in a local pointer, so it stays in a register; this makes
    // room for two more nodes above `depth` (the storage may move) and grows only past the
    // deepest tree met so far.
    const btDbvtNode** stackFor(std::size_t depth) {
        if (depth + 2 > stack_.size()) growStack();
        return stack_.data();
    }
    void growStack();
    void pairsWith(const btDbvtNode* root, const btDbvtNode* leaf);
    void refresh();
    void flatten(const btDbvt& tree, std::vector<Entry>& out);
    const btBroadphaseProxy* sweeperAt(const btVector3& at) const;
    std::uint32_t layersMet(const btBroadphaseProxy& sweeper) const;
    void walk(const std::vector<Entry>& tree, std::uint32_t layers, const btVector3& from,
              btBroadphaseRayCallback& callback, const btVector3& aabbMin, const btVector3& aabbMax) const;

    std::array<std::uint32_t, 32> metBy_{};  // metBy_[i]: the layers whose bodies may meet one on layer i
    std::uint64_t epoch_ = 1, flatEpoch_ = 0;
    bool stepping_ = false;
    bool bodilessRefused_ = false;
    std::vector<Entry> flat_[2];
    std::vector<Mover> movers_;  // the dynamic bodies, by position
    std::vector<const btDbvtNode*> stack_;  // for one walk at a time: pair searches and tree copies
};

}  // namespace dm::detail
