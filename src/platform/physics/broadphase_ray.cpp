/*
 * Finds what a segment hits by descending Bullet's two bounding-box trees and running the exact
 * shape test only on leaves whose boxes it crosses. walkRay prepares the segment once, and
 * walkTree then uses it on each tree in turn with the same stack. The callback carries the result
 * between the steps: once its fraction is 0 the current walk ends and the second tree is skipped.
 */
#include "platform/physics/broadphase_ray.hpp"

#include <LinearMath/btAabbUtil2.h>

#include <vector>

namespace dm::detail {

namespace {

struct Segment {
    btTransform from, to;
    btVector3 start;
    btVector3 inverse;
    unsigned int signs[3];
    btScalar length;
};

// As Bullet sets up its own ray: a zero component of the direction is a huge inverse.
Segment segmentOf(const btVector3& from, const btVector3& to) {
    Segment s;
    s.from.setIdentity();
    s.from.setOrigin(from);
    s.to.setIdentity();
    s.to.setOrigin(to);
    s.start = from;
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
        s.inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        // A sign of 1 makes the box test take the upper bound as the near side on that axis.
        s.signs[i] = s.inverse[i] < btScalar(0);
    }
    // dir has unit length by now, so this is the segment's length: for an offset of (3, 0, 4) it
    // is 0.6 * 3 + 0.8 * 4 = 5. The box test uses it as its far limit.
    s.length = dir.dot(to - from);
    return s;
}

bool finished(const btCollisionWorld::RayResultCallback& callback) {
    return callback.m_closestHitFraction == btScalar(0);
}

// Depth first, the second child before the first, as btDbvt::rayTestInternal goes.
// Returns false once the callback is finished.
bool walkTree(const btDbvt& tree, const Segment& s, btCollisionWorld::RayResultCallback& callback,
              std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root) return true;
    // A walk that ended early leaves nodes behind, and they may belong to the other tree.
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        const btVector3 bounds[2] = {node->volume.Mins(), node->volume.Maxs()};
        btScalar entry = 0;
        // The limit stays the full length even after a hit, so nearer hits do not prune boxes
        // here; the callback sorts them out.
        if (!btRayAabb2(s.start, s.inverse, s.signs, bounds, entry, 0, s.length)) continue;
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
            continue;
        }
        const btBroadphaseProxy* proxy = static_cast<btDbvtProxy*>(node->data);
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (callback.needsCollision(object->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(s.from, s.to, object, object->getCollisionShape(),
                                            object->getWorldTransform(), callback);
        if (finished(callback)) return false;
    }
    return true;
}

}  // namespace

void walkRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback, std::vector<const btDbvtNode*>& stack) {
    if (finished(callback)) return;
    const Segment s = segmentOf(from, to);
    if (walkTree(broadphase.m_sets[0], s, callback, stack)) walkTree(broadphase.m_sets[1], s, callback, stack);
}

}  // namespace dm::detail
