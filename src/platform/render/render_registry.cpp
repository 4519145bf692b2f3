// Registers the render types content may name.
#include "platform/render/render_registry.hpp"

#include "platform/content/registry.hpp"
#include "platform/render/animation_clip.hpp"
#include "platform/render/animator.hpp"
#include "platform/render/billboard_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_lighting.hpp"

namespace dm {

// Ties each content name to the C++ type it stands for, components through add and data assets
// through addAsset. The string is what content must write: the class Renderer, for one, is known
// there as MeshRenderer.
void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator");
    registry.add<Renderer>("MeshRenderer");
    registry.addAsset<Material>("Material");
    registry.add<ParticleSystem>("ParticleSystem");
    registry.addAsset<AnimationClip>("AnimationClip");
    registry.addAsset<AnimationSet>("AnimationSet");
    registry.add<SceneLighting>("SceneLighting");
    registry.add<BillboardRenderer>("BillboardRenderer");
}

}  // namespace dm
