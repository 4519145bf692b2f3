// Registers the physics component types under the names content uses.
#include "platform/physics/physics_registry.hpp"

#include "platform/content/registry.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace dm {

// The strings are what content refers to and are independent of the C++ names: a class can be
// renamed freely, but changing a string stops existing content from finding its component.
void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<Rigidbody>("Rigidbody");
}

}  // namespace dm
