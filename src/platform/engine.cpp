// The engine's standard component types and systems.
#include "platform/engine.hpp"

#if __has_include("platform/physics/physics_registry.hpp")
#include "platform/physics/physics_registry.hpp"
#include "platform/physics/physics_world.hpp"
#define DM_HAS_PHYSICS 1
#endif
#if __has_include("platform/navigation/navigation_registry.hpp")
#include "platform/navigation/navigation_registry.hpp"
#include "platform/navigation/navigation_world.hpp"
#define DM_HAS_NAV 1
#endif
#if __has_include("platform/ui/ui_registry.hpp")
#include "platform/ui/ui_registry.hpp"
#define DM_HAS_UI 1
#endif

namespace dm {

void registerPlatformComponents(ComponentRegistry& registry) {
#ifdef DM_HAS_PHYSICS
    registerPhysicsComponents(registry);
#endif
#ifdef DM_HAS_NAV
    registerNavigationComponents(registry);
#endif
#ifdef DM_HAS_UI
    registerUiComponents(registry);
#endif
    (void)registry;
}

void installPlatformSystems(World& world, bool headless) {
    (void)headless;
#ifdef DM_HAS_PHYSICS
    world.addSystem(std::make_unique<PhysicsWorld>(world));
#endif
#ifdef DM_HAS_NAV
    world.addSystem(std::make_unique<NavigationWorld>(world));
#endif
    (void)world;
}

}  // namespace dm
