// Renderer fields and the own-copy rule for materials.
#include "platform/render/renderer.hpp"

namespace dm {

// Keeps a renderer's own material apart from the shared one: the first call here copies the shared
// material, and setting a shared material drops that copy. Edits made to the shared material after
// the copy do not reach it.
Material& Renderer::material() {
    if (!own_) own_ = shared_ ? std::make_unique<Material>(*shared_) : std::make_unique<Material>();
    return *own_;
}

void Renderer::setMaterial(const Material& m) { own_ = std::make_unique<Material>(m); }

void Renderer::setSharedMaterial(Material* m) {
    shared_ = AssetRef<Material>(m);
    own_.reset();
}

void Renderer::describe(Fields& f) {
    f.field("sharedMaterial", shared_);
    f.field("mesh", mesh);
    f.field("meshOffset", meshOffset);
    f.field("meshRotation", meshRotation);
    f.field("meshScale", meshScale);
}

}  // namespace dm
