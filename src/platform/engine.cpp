// The engine's standard component types and systems.
#include "platform/engine.hpp"

#include "platform/audio/audio_registry.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/input/input_registry.hpp"
#include "platform/links/links.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/ui/ui_registry.hpp"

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

namespace dm {

void registerPlatformComponents(ComponentRegistry& registry) {
    registerInputComponents(registry);
    registerRenderComponents(registry);
    registerAudioComponents(registry);
    registerUiComponents(registry);
#ifdef DM_HAS_PHYSICS
    registerPhysicsComponents(registry);
#endif
#ifdef DM_HAS_NAV
    registerNavigationComponents(registry);
#endif
}

void installPlatformSystems(World& world, bool headless) {
    // Head tracking first: every later reader sees this frame's head pose.
    world.addSystem(std::make_unique<HeadTrackingSystem>(world));
#ifdef DM_HAS_PHYSICS
    world.addSystem(std::make_unique<PhysicsWorld>(world));
#endif
#ifdef DM_HAS_NAV
    world.addSystem(std::make_unique<NavigationWorld>(world));
#endif
    world.addSystem(std::make_unique<AudioSystem>(world));
    std::unique_ptr<LinkOpener> opener;
    if (headless)
        opener = std::make_unique<HeadlessLinks>();
    else
        opener = std::make_unique<DesktopLinks>();
    world.addSystem(std::make_unique<LinkSystem>(world, std::move(opener)));
}

}  // namespace dm
