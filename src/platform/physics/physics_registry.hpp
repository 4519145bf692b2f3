// The content names of the physics components.
#pragma once

namespace dm {

class ComponentRegistry;

// BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and Rigidbody.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace dm
