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
    // A built-in mesh ("cube", "sphere", "capsule", "cylinder", "plane", "quad")
    // or a glTF file under the content folder ("models/boss.gltf"); empty draws nothing.
    std::string mesh;
    // Where the mesh sits in the object: a unit cube stretched to a wall's
    // collider, a model lifted to its object's pivot. Euler degrees.
    Vec3 meshOffset{0, 0, 0};
    Vec3 meshRotation{0, 0, 0};
    Vec3 meshScale{1, 1, 1};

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
