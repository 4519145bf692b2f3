// The engine's standard component types and systems.
#include "platform/engine.hpp"

#include "platform/audio/audio_registry.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/input/head_tracking.hpp"
#include "platform/input/input_registry.hpp"
#include "platform/links/links.hpp"
#include "platform/navigation/navigation_registry.hpp"
#include "platform/navigation/navigation_world.hpp"
#include "platform/physics/physics_registry.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/render/render_registry.hpp"
#include "platform/ui/ui_registry.hpp"


namespace dm {

// Gathers the component registrations of the single modules and builds the standard systems of a
// world. Component types go into a registry and systems into a World, which is handed ownership of
// each one; the two functions share no state. The headless flag decides only which LinkOpener is
// built.
void registerPlatformComponents(ComponentRegistry& registry) {
    registerInputComponents(registry);
    registerRenderComponents(registry);
    registerAudioComponents(registry);
    registerUiComponents(registry);
    registerPhysicsComponents(registry);
    registerNavigationComponents(registry);
}

void installPlatformSystems(World& world, bool headless) {
    // Head tracking first: every later reader sees this frame's head pose.
    world.addSystem(std::make_unique<HeadTrackingSystem>(world));
    // Each system is constructed and handed over before the next one is made, so a constructor
    // here runs after the earlier systems have gone to the world.
    world.addSystem(std::make_unique<PhysicsWorld>(world));
    world.addSystem(std::make_unique<NavigationWorld>(world));
    world.addSystem(std::make_unique<AudioSystem>(world));
    // The opener is picked first because LinkSystem takes it over by move and then works the same
    // in both modes.
    std::unique_ptr<LinkOpener> opener;
    if (headless)
        opener = std::make_unique<HeadlessLinks>();
    else
        opener = std::make_unique<DesktopLinks>();
    world.addSystem(std::make_unique<LinkSystem>(world, std::move(opener)));
}

}  // namespace dm
