// Triangle meshes as plain data: the built-in shapes and what glTF files hold.
#pragma once

#include "platform/core/math.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    // The model's own colour at this vertex (a glTF primitive's base colour),
    // multiplied with the material's; alpha is how much it glows by itself.
    glm::vec4 tint{1, 1, 1, 0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise from outside
    Vec3 boundsMin{0, 0, 0};
    Vec3 boundsMax{0, 0, 0};

    // Recomputes the bounds from the vertices.
    void computeBounds();
    Vec3 boundsCentre() const { return (boundsMin + boundsMax) * 0.5f; }
    float boundsRadius() const { return glm::length(boundsMax - boundsMin) * 0.5f; }
};

// A mesh file that cannot be used; the message names the file and why.
class MeshError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The built-in shapes, sized like the colliders of the same names so that a
// default collider and its mesh coincide: cube 1 m, sphere radius 0.5, capsule and
// cylinder radius 0.5 and height 2 along Y, plane 10 x 10 m facing up, quad 1 x 1 m
// facing -Z (towards a camera that looks along +Z).
bool isBuiltinMesh(std::string_view name);
const std::vector<std::string_view>& builtinMeshNames();
MeshData builtinMesh(std::string_view name);

// Reads a glTF 2.0 file (.gltf or .glb): every triangle primitive of the default
// scene, with its node transforms applied. Throws MeshError.
MeshData loadGltfMesh(const std::string& path);

}  // namespace dm
