// Mesh and texture names: built-in, or files inside the content folder.
#include "platform/render/render_resources.hpp"

#include "platform/render/material.hpp"
#include "platform/render/renderer.hpp"

#include <stb_image.h>

namespace dm {

namespace fs = std::filesystem;

namespace {
// Turns content names into meshes and file paths, and reports a bad name as a message, where an
// empty string means no problem. The load check enters through component and asset, which rest on
// checkMesh and checkTexture. File names pass through inside before they are used, which keeps
// them within the content folder. The const lookups fill two mutable maps without a lock, so they
// belong on one thread.
bool hasExtension(std::string_view name, std::initializer_list<std::string_view> exts) {
    // The name must be longer than the extension, so ".png" alone does not match, and case counts,
    // so "a.PNG" does not match ".png".
    for (std::string_view e : exts)
        if (name.size() > e.size() && name.substr(name.size() - e.size()) == e) return true;
    return false;
}
}  // namespace

RenderResources::RenderResources(fs::path contentDir) : dir_(std::move(contentDir)) {}

// Both paths are made canonical first, so ".." and links are resolved before the test:
// "models/../../x.glb" becomes "../x.glb" relative to the root and gives an empty path. A path
// whose last parts do not exist is still accepted, so callers check for the file themselves.
fs::path RenderResources::inside(std::string_view name) const {
    fs::path p(name);
    if (p.is_absolute()) return {};
    std::error_code ec;
    fs::path root = fs::weakly_canonical(dir_, ec);
    fs::path full = fs::weakly_canonical(dir_ / p, ec);
    auto rel = full.lexically_relative(root);
    if (ec || rel.empty() || *rel.begin() == "..") return {};
    return full;
}

std::string RenderResources::checkMesh(std::string_view name) const {
    if (name.empty() || isBuiltinMesh(name)) return {};
    std::string built;
    for (std::string_view n : builtinMeshNames()) built += (built.empty() ? "" : ", ") + std::string(n);
    if (!hasExtension(name, {".gltf", ".glb"}))
        return "mesh '" + std::string(name) + "' is neither a built-in mesh (" + built + ") nor a .gltf/.glb file";
    fs::path p = inside(name);
    std::error_code ec;
    if (p.empty()) return "mesh '" + std::string(name) + "' lies outside the content folder";
    if (!fs::is_regular_file(p, ec)) return "mesh '" + std::string(name) + "' names no file in the content folder";
    return {};
}

std::string RenderResources::checkTexture(std::string_view name) const {
    if (name.empty()) return {};
    if (!hasExtension(name, {".png"})) return "texture '" + std::string(name) + "' is not a .png file";
    fs::path p = inside(name);
    std::error_code ec;
    if (p.empty()) return "texture '" + std::string(name) + "' lies outside the content folder";
    if (!fs::is_regular_file(p, ec)) return "texture '" + std::string(name) + "' names no file in the content folder";
    int w = 0, h = 0, n = 0;
    // Reads the image's header without decoding its pixels, enough to catch a file that only
    // carries the extension.
    if (!stbi_info(p.string().c_str(), &w, &h, &n)) return "texture '" + std::string(name) + "' is not a readable PNG";
    return {};
}

const MeshData& RenderResources::mesh(std::string_view name) const {
    auto it = meshes_.find(name);
    if (it != meshes_.end()) return *it->second;
    std::unique_ptr<MeshData> m;
    if (isBuiltinMesh(name)) {
        m = std::make_unique<MeshData>(builtinMesh(name));
    } else {
        if (std::string problem = checkMesh(name); !problem.empty()) throw MeshError(problem);
        m = std::make_unique<MeshData>(loadGltfMesh(inside(name).string()));
    }
    // Entries are never removed, so the returned reference holds as long as this object does.
    return *meshes_.emplace(std::string(name), std::move(m)).first->second;
}

fs::path RenderResources::textureFile(std::string_view name) const { return inside(name); }

fs::path RenderResources::spriteFile(std::string_view name) const {
    if (name.empty()) return {};
    // Asked for every image every frame: look on disk once a name.
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    fs::path p = inside("sprites/" + std::string(name) + ".png");
    std::error_code ec;
    // A missing file is remembered as an empty path too, so a sprite file added after its name was
    // first asked for is not noticed.
    if (p.empty() || !fs::is_regular_file(p, ec)) p.clear();
    return sprites_.emplace(std::string(name), p).first->second;
}

std::string RenderResources::component(const Component& c) const {
    auto* r = dynamic_cast<const Renderer*>(&c);
    if (!r || r->mesh.empty()) return {};
    if (std::string problem = checkMesh(r->mesh); !problem.empty()) return problem;
    try {
        // Called for its exceptions; the mesh stays in meshes_, so a later frame does not read the
        // file again.
        mesh(r->mesh);
    } catch (const MeshError& e) {
        return std::string("mesh '") + r->mesh + "': " + e.what();
    }
    return {};
}

std::string RenderResources::asset(const DataAsset& a) const {
    if (auto* m = dynamic_cast<const Material*>(&a)) return checkTexture(m->mainTexture);
    return {};
}

}  // namespace dm
