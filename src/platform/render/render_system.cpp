// The frame's drawing step.
#include "platform/render/render_system.hpp"

#include "platform/render/particle_system.hpp"

namespace dm {

// Each draw advances the particles, rebuilds one draw list from the world and submits it to the
// backend, in that order, so the list is built after the particles have moved. While drawing is
// off draw does none of this, particles included.
RenderSystem::RenderSystem(World& world, RenderBackend& backend, RenderResources& resources, const FontAtlas* font,
                           ViewConfig config)
    : world_(world), backend_(backend), builder_(resources, font), config_(config) {}

void RenderSystem::draw() {
    if (!drawing_) return;
    advanceParticles(world_);
    builder_.build(world_, config_, list_);
    backend_.submit(list_, config_);
}

}  // namespace dm
