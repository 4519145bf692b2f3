#include "platform/physics/sweep_broadphase.hpp"

#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cassert>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#include <cstring>
#include <tuple>
#include <type_traits>

namespace dm::detail {

namespace {

constexpr std::uint32_t kEveryLayer = ~0u;

std::uint32_t layersOf(const btBroadphaseProxy& p) {
    const int group = p.m_collisionFilterGroup;
    return group < 0 ? kEveryLayer : 1u << ((group >> 1) & 31);
}

// Positions ordered by their bits: a total order, and the very position Bullet starts from.
std::tuple<std::uint32_t, std::uint32_t, std::uint32_t> keyOf(const btVector3& v) {
    std::uint32_t k[3];
    for (int i = 0; i < 3; ++i) {
        const float f = v[i];
        std::memcpy(&k[i], &f, sizeof f);
    }
    return {k[0], k[1], k[2]};
}

// btDbvt's Intersect(node, box): each axis of the node's box reaches the other's,
// false when a bound is not a number; four lanes at once where SSE is there.
struct Box {
    explicit Box(const btDbvtVolume& v) : volume(v) {}
    bool meets(const btDbvtVolume& node) const {
#if defined(__SSE__)
        const __m128 reachesUp = _mm_cmple_ps(_mm_loadu_ps(node.Mins().m_floats), _mm_loadu_ps(volume.Maxs().m_floats));
        const __m128 reachesDown = _mm_cmpge_ps(_mm_loadu_ps(node.Maxs().m_floats), _mm_loadu_ps(volume.Mins().m_floats));
        return (_mm_movemask_ps(_mm_and_ps(reachesUp, reachesDown)) & 7) == 7;
#else
        return Intersect(node, volume);
#endif
    }
    btDbvtVolume volume;
};

bool refusedByGroups(int a, int b) { return a >= 0 && b >= 0 && !((a | b) & SweepBroadphase::kOfABody); }

// Bullet's lists of proxies by the step they last moved in.
void link(btDbvtProxy* item, btDbvtProxy*& list) {
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void unlink(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

}  // namespace

void SweepBroadphase::setLayerMatrix(const std::array<std::uint32_t, 32>& meets) {
    // The pair filter asks the matrix row of the object met for the swept body's layer.
    for (int swept = 0; swept < 32; ++swept) {
        metBy_[static_cast<std::size_t>(swept)] = 0;
        for (int met = 0; met < 32; ++met)
            if ((meets[static_cast<std::size_t>(met)] >> swept) & 1u) metBy_[static_cast<std::size_t>(swept)] |= 1u << met;
    }
    ++epoch_;
}

btBroadphaseProxy* SweepBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* dispatcher) {
    ++epoch_;
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void SweepBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    ++epoch_;
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void SweepBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher* /*dispatcher*/) {
    ++epoch_;
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool docollide = false;
    if (proxy->stage == STAGECOUNT) {
        // From the tree of still objects to the moving one.
        m_sets[1].remove(proxy->leaf);
        proxy->leaf = m_sets[0].insert(aabb, proxy);
        docollide = true;
    } else {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, aabb)) {
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
            if (delta[0] < 0) velocity[0] = -velocity[0];
            if (delta[1] < 0) velocity[1] = -velocity[1];
            if (delta[2] < 0) velocity[2] = -velocity[2];
            if (m_sets[0].update(proxy->leaf, aabb, velocity, gDbvtMargin)) {
                ++m_updates_done;
                docollide = true;
            }
        } else {
            m_sets[0].update(proxy->leaf, aabb);  // a teleport
            ++m_updates_done;
            docollide = true;
        }
    }
    unlink(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    link(proxy, m_stageRoots[m_stageCurrent]);
    if (docollide) {
        m_needcleanup = true;
        if (!m_deferedcollide) {
            pairsWith(m_sets[1].m_root, proxy->leaf);
            pairsWith(m_sets[0].m_root, proxy->leaf);
        }
    }
}

void SweepBroadphase::growStack() { stack_.resize(std::max<std::size_t>(64, 2 * stack_.size())); }

// btDbvt::collideTTpersistentStack(root, leaf) with Bullet's pair collider: depth first,
// the second child first, every other leaf whose box meets this one made a pair in
// that order and counted as a new pair (the count sets how many pairs the next
// clean-up looks at).
void SweepBroadphase::pairsWith(const btDbvtNode* root, const btDbvtNode* leaf) {
    const Box box(leaf->volume);
    // A node that meets the box will be opened: ask for its children at once.
    const auto meets = [&](const btDbvtNode* node) {
        if (node == leaf || !box.meets(node->volume)) return false;
        if (node->isinternal()) {
            __builtin_prefetch(node->childs[0]);
            __builtin_prefetch(node->childs[1]);
        }
        return true;
    };
    if (!root || !meets(root)) return;
    auto* moved = static_cast<btDbvtProxy*>(leaf->data);
    // Children are tested before they go on the stack: both boxes are read together, and
    // the order the leaves are met in stays Bullet's.
    const btDbvtNode** stack = stackFor(0);
    std::size_t depth = 0;
    stack[depth++] = root;
    while (depth > 0) {
        const btDbvtNode* node = stack[--depth];
        if (node->isinternal()) {
            stack = stackFor(depth);
            const btDbvtNode* first = node->childs[0];
            const btDbvtNode* second = node->childs[1];
            const bool firstMeets = meets(first), secondMeets = meets(second);
            if (firstMeets) stack[depth++] = first;
            if (secondMeets) stack[depth++] = second;
            continue;
        }
        auto* other = static_cast<btDbvtProxy*>(node->data);
        ++m_newpairs;  // asked or not, Bullet counts it
        if (bodilessRefused_ && refusedByGroups(other->m_collisionFilterGroup, moved->m_collisionFilterGroup)) {
            assert(!m_paircache->getOverlapFilterCallback()->needBroadphaseCollision(other, moved));
            continue;  // walkers standing together: the filter would refuse the pair
        }
        m_paircache->addOverlappingPair(other, moved);
    }
}

void SweepBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    ++epoch_;  // the trees are rebalanced and still objects move to the static one
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void SweepBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
    if (!stepping_) return btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    if (flatEpoch_ != epoch_) refresh();
    const btBroadphaseProxy* sweeper = sweeperAt(rayFrom);
    if (!sweeper) return btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    const std::uint32_t layers = layersMet(*sweeper);
    walk(flat_[0], layers, rayFrom, rayCallback, aabbMin, aabbMax);
    walk(flat_[1], layers, rayFrom, rayCallback, aabbMin, aabbMax);
}

void SweepBroadphase::refresh() {
    movers_.clear();
    flatten(m_sets[0], flat_[0]);
    flatten(m_sets[1], flat_[1]);
    std::sort(movers_.begin(), movers_.end(),
              [](const Mover& a, const Mover& b) { return keyOf(a.at) < keyOf(b.at); });
    flatEpoch_ = epoch_;
}

// Depth first with the second child first, the order of btDbvt::rayTestInternal, so
// a walk over the copy meets the leaves in Bullet's order; then each subtree's size
// and layers from the leaves up (a node's children come after it).
void SweepBroadphase::flatten(const btDbvt& tree, std::vector<Entry>& out) {
    // A tree of n leaves has 2n - 1 nodes: the copy is written in place.
    out.resize(tree.m_root ? 2 * static_cast<std::size_t>(tree.m_leaves) - 1 : 0);
    const btDbvtNode** stack = stackFor(0);
    Entry* entries = out.data();
    std::size_t depth = 0, count = 0;
    if (tree.m_root) stack[depth++] = tree.m_root;
    while (depth > 0) {
        const btDbvtNode* node = stack[--depth];
        if (count == out.size()) {  // never with a sound tree
            out.resize(2 * out.size() + 1);
            entries = out.data();
        }
        Entry& e = entries[count++];
        e.volume = node->volume;
        if (node->isinternal()) {
            e.proxy = nullptr;
            stack = stackFor(depth);
            // Bullet's nodes lie apart in memory: ask for both children now.
            __builtin_prefetch(node->childs[0]);
            __builtin_prefetch(node->childs[1]);
            stack[depth++] = node->childs[0];
            stack[depth++] = node->childs[1];
            continue;
        }
        const btBroadphaseProxy* proxy = static_cast<btDbvtProxy*>(node->data);
        e.proxy = proxy;
        e.size = 1;
        e.layers = layersOf(*proxy);
        if (const int group = proxy->m_collisionFilterGroup; group >= 0 && !(group & kMaybeDynamic)) continue;
        auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (body && !body->isStaticOrKinematicObject()) movers_.push_back({body->getWorldTransform().getOrigin(), proxy});
    }
    out.resize(count);
    for (std::size_t i = out.size(); i-- > 0;) {
        Entry& e = out[i];
        if (e.proxy) continue;
        const Entry& first = out[i + 1];
        const Entry& second = out[i + 1 + first.size];
        e.size = 1 + first.size + second.size;
        e.layers = first.layers | second.layers;
    }
}

// The one dynamic body standing where the sweep starts; none when two stand there.
const btBroadphaseProxy* SweepBroadphase::sweeperAt(const btVector3& at) const {
    const auto key = keyOf(at);
    const auto [lo, hi] = std::equal_range(movers_.begin(), movers_.end(), key, [](const auto& a, const auto& b) {
        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, Mover>)
            return keyOf(a.at) < b;
        else
            return a < keyOf(b.at);
    });
    if (hi - lo != 1) return nullptr;
    const auto* body = static_cast<const btCollisionObject*>(lo->proxy->m_clientObject);
    return keyOf(body->getWorldTransform().getOrigin()) == key ? lo->proxy : nullptr;
}

std::uint32_t SweepBroadphase::layersMet(const btBroadphaseProxy& sweeper) const {
    const int group = sweeper.m_collisionFilterGroup;
    return group < 0 ? kEveryLayer : metBy_[static_cast<std::size_t>((group >> 1) & 31)];
}

// btDbvt::rayTestInternal's box test, entry by entry, passing over subtrees without
// a layer the swept body may meet.
void SweepBroadphase::walk(const std::vector<Entry>& tree, std::uint32_t layers, const btVector3& from,
                           btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const {
    for (std::size_t i = 0; i < tree.size();) {
        const Entry& e = tree[i];
        btVector3 bounds[2];
        bounds[0] = e.volume.Mins() - aabbMax;
        bounds[1] = e.volume.Maxs() - aabbMin;
        btScalar tmin = 1;
        if (!(e.layers & layers) ||
            !btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, tmin, 0, callback.m_lambda_max)) {
            i += e.size;
            continue;
        }
        if (e.proxy) callback.process(e.proxy);
        ++i;
    }
}

}  // namespace dm::detail
