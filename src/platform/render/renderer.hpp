// A mesh renderer: which mesh an object shows and with which material. The
// renderer's own material copy lets one object change colour without the others.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"
#include "platform/render/material.hpp"

#include <memory>
#include <string>

namespace dm {

class Renderer : public Component {
public:
    std::string mesh;

    // This renderer's own material: copied from the shared one on first use (an
    // empty material when there is none), so changing it changes no other renderer.
    Material& material();
    // Replaces the own material with a copy of `m`.
    void setMaterial(const Material& m);
    // The shared material; changing it shows on every renderer that uses it.
    Material* sharedMaterial() const { return shared_.get(); }
    // Uses `m` shared again and forgets the own copy.
    void setSharedMaterial(Material* m);
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // What the renderer draws with: its own copy if it has one, else the shared one.
    const Material* drawnMaterial() const { return own_ ? own_.get() : shared_.get(); }

    void describe(Fields& f) override;

private:
    AssetRef<Material> shared_;
    std::unique_ptr<Material> own_;
};

}  // namespace dm
