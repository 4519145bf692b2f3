// A ray walk through Bullet's broadphase trees that ends once the answer is known.
// Only the physics world includes this header.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include <vector>

namespace dm::detail {

// Tests the segment against every object whose broadphase box it crosses, in the
// order and with the tests of btCollisionWorld::rayTest, so every answer is the
// same. Bullet's walk goes on through the rest of the tree after a callback has
// brought its fraction to 0 (nothing can come nearer); this one stops there, which
// is what a yes/no query through a crowd needs. `stack` is a buffer the caller keeps.
void walkRay(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& callback, std::vector<const btDbvtNode*>& stack);

}  // namespace dm::detail
