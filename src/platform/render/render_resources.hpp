// Where the names content gives for meshes and textures lead: a built-in shape or
// a file inside the content folder. Checked when content loads, so a name that
// leads nowhere stops the game before its first frame, naming file and object.
#pragma once

#include "platform/content/content.hpp"
#include "platform/render/mesh_data.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace dm {

class RenderResources : public ResourceCheck {
public:
    explicit RenderResources(std::filesystem::path contentDir);

    // Empty when the name leads somewhere, else why not. The file itself is read by
    // the content check (component/asset), so a broken one also stops the load.
    std::string checkMesh(std::string_view name) const;
    std::string checkTexture(std::string_view name) const;

    // The mesh a name leads to, read once. Throws MeshError.
    const MeshData& mesh(std::string_view name) const;
    // The file of a material texture, or of a sprite ("sprites/NAME.png"); empty
    // when a sprite has no file (it then shows its colour only).
    std::filesystem::path textureFile(std::string_view name) const;
    std::filesystem::path spriteFile(std::string_view name) const;

    std::string component(const Component& c) const override;
    std::string asset(const DataAsset& a) const override;

private:
    // The file a content-relative name leads to, or empty when it leaves the folder.
    std::filesystem::path inside(std::string_view name) const;

    std::filesystem::path dir_;
    // Filled as names are first used, by the content check or a frame.
    mutable std::map<std::string, std::unique_ptr<MeshData>, std::less<>> meshes_;
    mutable std::map<std::string, std::filesystem::path, std::less<>> sprites_;
};

}  // namespace dm
