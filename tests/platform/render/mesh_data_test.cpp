// Built-in meshes match their colliders and face outward; glTF files load with
// their node transforms, and bad ones are named.
#include "platform/render/mesh_data.hpp"
#include "platform/render/render_resources.hpp"
#include "support/program.hpp"

#include <gtest/gtest.h>

namespace dm {
namespace {

// Built-in shapes go through one parameterised case that compares their bounds with an expected
// box and walks the index list in threes to check which way the triangles face. The glTF cases
// write small files into a temporary folder and load them through loadGltfMesh() or through
// RenderResources, which looks names up under the folder it was given. Problems come back in two
// ways: mesh() throws MeshError, while checkMesh() returns a message that is empty when the name
// is fine.
struct BuiltinCase {
    const char* name;
    Vec3 min, max;
};

class BuiltinMeshTest : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinMeshTest, SizedLikeItsColliderAndFacingOutward) {
    const BuiltinCase& c = GetParam();
    MeshData m = builtinMesh(c.name);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(m.boundsMin[k], c.min[k], 1e-4f) << c.name << " axis " << k;
        EXPECT_NEAR(m.boundsMax[k], c.max[k], 1e-4f) << c.name << " axis " << k;
    }
    // Stops the case here if a triangle is incomplete, because the loop below reads i + 1 and i +
    // 2 without a check.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Counter-clockwise seen from outside in this left-handed world: the right-handed
    // cross product of the edges points inward, against the vertex normals.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const MeshVertex& a = m.vertices[m.indices[i]];
        const MeshVertex& b = m.vertices[m.indices[i + 1]];
        const MeshVertex& d = m.vertices[m.indices[i + 2]];
        // For example, edges (1, 0, 0) and (0, 1, 0) give (0, 0, 1). With outward normals of (0,
        // 0, -1) at the three corners the dot product is -3, which passes.
        Vec3 rh = glm::cross(b.position - a.position, d.position - a.position);
        // A cross product this short has no dependable direction, and the strict comparison below
        // could fail on rounding alone.
        if (glm::length(rh) < 1e-6f) continue;  // the poles' slivers
        ASSERT_LT(glm::dot(rh, a.normal + b.normal + d.normal), 0) << c.name << " triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BuiltinMeshTest,
                         ::testing::Values(BuiltinCase{"cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           BuiltinCase{"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           BuiltinCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           BuiltinCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           BuiltinCase{"plane", {-5, 0, -5}, {5, 0, 5}},
                                           BuiltinCase{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}));

// One triangle (glTF: right-handed, +Z towards the viewer) under a node moved by 2 on X.
const char* kTriangleGltf = R"({
  "asset": {"version": "2.0"},
  "scene": 0, "scenes": [{"nodes": [0]}],
  "nodes": [{"mesh": 0, "translation": [2, 0, 0]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                 "min": [0, 0, 0], "max": [1, 1, 0]}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}],
  "buffers": [{"byteLength": 36,
    "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}]
})";

TEST(GltfMeshTest, ReadsTrianglesWithNodeTransformsAndFlatNormals) {
    test::TempDir dir;
    test::writeFile(dir / "models/tri.gltf", kTriangleGltf);
    MeshData m = loadGltfMesh((dir / "models/tri.gltf").string());
    ASSERT_EQ(m.indices.size(), 3u);
    // The accessor's x runs from 0 to 1 and the node adds 2, giving 2 to 3. The sign also shows
    // that the change of handedness leaves X alone.
    EXPECT_FLOAT_EQ(m.boundsMin.x, 2);
    EXPECT_FLOAT_EQ(m.boundsMax.x, 3);
    // Facing the glTF viewer (+Z there) is facing -Z here, towards a camera looking along +Z.
    EXPECT_NEAR(m.vertices[0].normal.z, -1, 1e-5f);
}

TEST(GltfMeshTest, BadFilesAndNamesAreReported) {
    test::TempDir dir;
    test::writeFile(dir / "models/broken.gltf", "{ not json");
    std::string outside = kTriangleGltf;
    std::size_t uri = outside.find("data:");
    // Swaps the whole data URI, up to its closing quote, for a relative path, so the rest stays
    // the same valid glTF.
    outside.replace(uri, outside.find('"', uri) - uri, "../../secret.bin");
    // The file exists and has the 36 bytes the buffer asks for, so the load can't fail merely
    // because it is missing or short. From models/deep the path leads to the content folder
    // itself, which is still outside the model's own folder.
    test::writeFile(dir / "secret.bin", std::string(36, '\0'));
    test::writeFile(dir / "models/deep/outside.gltf", outside);
    RenderResources res(dir.path);
    EXPECT_THROW(res.mesh("models/broken.gltf"), MeshError);
    EXPECT_THROW(res.mesh("models/deep/outside.gltf"), MeshError) << "a buffer outside the model's folder is not read";
    struct Case {
        const char* name;
        const char* says;
    };
    // Each message has to hold both the name asked for and the reason, so that whoever wrote the
    // content can find the entry.
    for (Case c : {Case{"Crate", "neither a built-in mesh"}, Case{"models/none.glb", "names no file"},
                   Case{"../models/tri.gltf", "outside the content folder"}}) {
        std::string problem = res.checkMesh(c.name);
        EXPECT_NE(problem.find(c.name), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
    EXPECT_EQ(res.checkMesh("capsule"), "");
    EXPECT_EQ(res.checkMesh(""), "") << "no mesh draws nothing";
}

}  // namespace
}  // namespace dm
