// The physics world's broadphase must find pairs exactly as Bullet's own does: the pair
// list's order decides the order contacts are solved in, so any difference changes play.
#include "platform/physics/sweep_broadphase.hpp"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

namespace dm {
namespace {

// Pairs between proxies of one parity are never wanted, so filtered pairs are counted
// as new pairs without entering the list; with `bodiless` also every pair where neither
// group has the body bit, the rule the pair search may apply without asking.
struct OddEvenFilter : btOverlapFilterCallback {
    bool bodiless = false;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const int ga = a->m_collisionFilterGroup, gb = b->m_collisionFilterGroup;
        if (bodiless && !((ga | gb) & detail::SweepBroadphase::kOfABody)) return false;
        return (ga + gb) % 2 != 0;
    }
};

struct Box {
    btVector3 lo, hi;
};

// One broadphase with its proxies, all made and moved through the base class.
template <class Broadphase>
struct Scene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    OddEvenFilter filter;
    Broadphase broadphase;
    std::vector<btBroadphaseProxy*> proxies;

    Scene(const std::vector<Box>& boxes, bool bodiless) {
        filter.bodiless = bodiless;
        if constexpr (std::is_same_v<Broadphase, detail::SweepBroadphase>) broadphase.setBodilessPairsRefused(bodiless);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            proxies.push_back(broadphase.createProxy(boxes[i].lo, boxes[i].hi, 0, nullptr, static_cast<int>(i), -1,
                                                     &dispatcher));
    }
    ~Scene() {
        for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, &dispatcher);
    }
    void move(std::size_t i, const Box& b) {
        static_cast<btBroadphaseInterface&>(broadphase).setAabb(proxies[i], b.lo, b.hi, &dispatcher);
    }
    void step() { broadphase.calculateOverlappingPairs(&dispatcher); }
    std::vector<std::pair<int, int>> pairs() {
        std::vector<std::pair<int, int>> out;
        btBroadphasePairArray& list = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < list.size(); ++i)
            out.emplace_back(list[i].m_pProxy0->m_collisionFilterGroup, list[i].m_pProxy1->m_collisionFilterGroup);
        return out;
    }
};

Box boxAt(btVector3 centre, float half) { return {centre - btVector3(half, half, half), centre + btVector3(half, half, half)}; }

// A crowd walking, some standing still long enough to move to the tree of still
// objects and then setting off again, a few teleporting, over 200 steps.
void crowdWalks(bool bodiless) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spot(-6.0f, 6.0f), stride(-0.12f, 0.12f), unit(0.0f, 1.0f);
    std::vector<btVector3> at;
    std::vector<Box> boxes;
    for (int i = 0; i < 160; ++i) {
        at.emplace_back(spot(random), 0.0f, spot(random));
        boxes.push_back(boxAt(at.back(), 0.3f + 0.2f * unit(random)));
    }
    Scene<btDbvtBroadphase> bullet(boxes, bodiless);
    Scene<detail::SweepBroadphase> ours(boxes, bodiless);
    for (int step = 0; step < 200; ++step) {
        for (std::size_t i = 0; i < at.size(); ++i) {
            const float roll = unit(random);
            if (roll < 0.3f) continue;  // standing
            if (roll < 0.32f)
                at[i] = btVector3(spot(random), 0.0f, spot(random));
            else
                at[i] += btVector3(stride(random), 0.0f, stride(random));
            const Box b = boxAt(at[i], 0.3f + 0.2f * static_cast<float>(i % 3));
            bullet.move(i, b);
            ours.move(i, b);
        }
        ASSERT_EQ(bullet.broadphase.m_newpairs, ours.broadphase.m_newpairs) << "step " << step;
        bullet.step();
        ours.step();
        ASSERT_EQ(bullet.pairs(), ours.pairs()) << "step " << step;
        ASSERT_EQ(bullet.broadphase.m_cid, ours.broadphase.m_cid) << "step " << step;
    }
    EXPECT_GT(bullet.pairs().size(), 30u);
}

TEST(SweepBroadphaseTest, FindsTheSamePairsInTheSameOrderAsBulletsBroadphase) {
    for (const bool bodiless : {false, true}) {
        SCOPED_TRACE(bodiless ? "bodiless pairs refused without asking" : "every pair asked");
        crowdWalks(bodiless);
    }
}

}  // namespace
}  // namespace dm
