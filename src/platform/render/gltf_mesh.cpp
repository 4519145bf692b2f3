// glTF 2.0 meshes through tinygltf: positions, normals and the first UV set of every
// triangle primitive in the default scene, node transforms applied. The look comes
// from the content's materials, so images inside the file are not decoded.
#include "platform/render/mesh_data.hpp"

#include <tiny_gltf.h>

#include <algorithm>
#include <filesystem>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace dm {

namespace {

namespace fs = std::filesystem;

// Buffers a file refers to must lie beside it: a model never reads other files.
bool readInsideFolder(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* folder) {
    // Canonical forms resolve '..' parts and symbolic links before the comparison. folder is the
    // user pointer that loadGltfMesh registers with the callbacks.
    fs::path root = fs::weakly_canonical(*static_cast<const fs::path*>(folder));
    fs::path target = fs::weakly_canonical(path);
    auto rel = target.lexically_relative(root);
    // For root /m, target /m/a/b.bin becomes a/b.bin and passes, while /x/b.bin becomes ../x/b.bin
    // and is refused. An empty result means no relative path exists, as between two drives.
    if (rel.empty() || *rel.begin() == "..") {
        *err = "refers to '" + path + "', outside its folder";
        return false;
    }
    return tinygltf::ReadWholeFile(out, err, path, nullptr);
}

bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    return true;
}

// Gathers the triangles of the node tree into out: node() multiplies the transforms on the way
// down, primitive() appends vertices and indices, and the accessor calls fetch checked values. It
// keeps references, so the model and the file name must outlive it.
struct Reader {
    const tinygltf::Model& model;
    const std::string& file;
    MeshData out;

    [[noreturn]] void fail(const std::string& what) const { throw MeshError(file + ": " + what); }

    // Element i of an accessor as `n` floats (normalised integers are scaled to 0..1).
    void read(const tinygltf::Accessor& a, std::size_t i, float* dst, int n) const {
        const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(a.bufferView));
        const tinygltf::Buffer& buffer = model.buffers.at(static_cast<std::size_t>(view.buffer));
        int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        // A byteStride of 0 means tightly packed: elements of three floats lie 12 bytes apart, and
        // element 2 starts 24 bytes after the offsets.
        std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size * n);
        std::size_t at = view.byteOffset + a.byteOffset + i * stride;
        // Tests just the bytes this element needs, because the last element of interleaved data
        // may end before a full stride.
        if (size <= 0 || at + static_cast<std::size_t>(size * n) > buffer.data.size()) fail("an accessor runs past its buffer");
        const unsigned char* p = buffer.data.data() + at;
        for (int k = 0; k < n; ++k, p += size) {
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&dst[k], p, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: dst[k] = *p / 255.0f; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t v;
                    std::memcpy(&v, p, 2);
                    dst[k] = v / 65535.0f;
                    break;
                }
                default: fail("unsupported vertex component type");
            }
        }
    }

    // Unlike read(), treats the elements as tightly packed and widens them to 32 bits without
    // scaling.
    std::uint32_t index(const tinygltf::Accessor& a, std::size_t i) const {
        const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(a.bufferView));
        const tinygltf::Buffer& buffer = model.buffers.at(static_cast<std::size_t>(view.buffer));
        int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
        std::size_t at = view.byteOffset + a.byteOffset + i * static_cast<std::size_t>(size);
        if (size <= 0 || at + static_cast<std::size_t>(size) > buffer.data.size()) fail("indices run past their buffer");
        std::uint32_t v = 0;
        if (size == 1) v = buffer.data[at];
        else if (size == 2) {
            std::uint16_t s;
            std::memcpy(&s, &buffer.data[at], 2);
            v = s;
        } else std::memcpy(&v, &buffer.data[at], 4);
        return v;
    }

    // primitive() takes every accessor through here, because read() and index() cast bufferView to
    // unsigned without testing its sign.
    const tinygltf::Accessor& accessor(int i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= model.accessors.size()) fail("a primitive names a missing accessor");
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(i)];
        if (a.bufferView < 0) fail("sparse or empty accessors are not supported");
        return a;
    }

    // A multi-coloured model keeps its parts' colours: the base colour, and its
    // emission as a share of that colour (eyes, muzzles and screens that glow).
    glm::vec4 primitiveTint(const tinygltf::Primitive& prim) const {
        if (prim.material < 0 || static_cast<std::size_t>(prim.material) >= model.materials.size()) return {1, 1, 1, 0};
        const tinygltf::Material& mat = model.materials[static_cast<std::size_t>(prim.material)];
        const std::vector<double>& c = mat.pbrMetallicRoughness.baseColorFactor;
        glm::vec4 t{c.size() > 2 ? c[0] : 1, c.size() > 2 ? c[1] : 1, c.size() > 2 ? c[2] : 1, 0};
        float brightest = std::max({t.r, t.g, t.b});
        // The glow is relative to the brightest base channel: base (0.5, 0.25, 0) with emission
        // (0.25, 0, 0) gives 0.25 / 0.5 = 0.5. A black base keeps 0, which avoids dividing by
        // zero.
        if (mat.emissiveFactor.size() == 3 && brightest > 0) {
            double e = std::max({mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]});
            t.a = static_cast<float>(e) / brightest;
        }
        return t;
    }

    void primitive(const tinygltf::Primitive& prim, const glm::mat4& m) {
        // A tinygltf primitive starts with mode -1 until one is set, and glTF's default mode is
        // triangles, so both values pass.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;  // points and lines draw nothing
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) fail("a primitive has no POSITION");
        const tinygltf::Accessor& pa = accessor(pos->second);
        auto nrm = prim.attributes.find("NORMAL");
        auto tex = prim.attributes.find("TEXCOORD_0");
        // Indices in the file count from the primitive's own first vertex; base shifts them into
        // the shared list. A mesh used by two nodes is appended twice, once per transform.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        const glm::vec4 tint = primitiveTint(prim);
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling:
        // a scale of (2, 1, 1) halves a normal's x instead of doubling it. Taking the mat3 drops
        // the translation, which must not affect a direction.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
        for (std::size_t i = 0; i < pa.count; ++i) {
            MeshVertex v;
            v.tint = tint;
            read(pa, i, &v.position.x, 3);
            // glTF is right-handed with +Z towards the viewer; this world has +Z ahead.
            v.position = Vec3(m * glm::vec4(v.position, 1));
            // Flipped after m is applied, because node transforms are given in glTF's axes; the
            // normal follows the same order.
            v.position.z = -v.position.z;
            if (nrm != prim.attributes.end()) {
                read(accessor(nrm->second), i, &v.normal.x, 3);
                v.normal = glm::normalize(normalMatrix * v.normal);
                v.normal.z = -v.normal.z;
            }
            if (tex != prim.attributes.end()) read(accessor(tex->second), i, &v.uv.x, 2);
            v.uv.y = 1 - v.uv.y;  // glTF's UV origin is the top-left corner
            out.vertices.push_back(v);
        }
        std::vector<std::uint32_t> tri;
        if (prim.indices >= 0) {
            const tinygltf::Accessor& ia = accessor(prim.indices);
            for (std::size_t i = 0; i < ia.count; ++i) tri.push_back(index(ia, i));
        } else {
            for (std::uint32_t i = 0; i < pa.count; ++i) tri.push_back(i);
        }
        // Mirroring Z and reading the result left-handed cancel out: a face keeps its winding.
        for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
            for (std::uint32_t k : {tri[i], tri[i + 1], tri[i + 2]}) {
                // Tested before base is added: a bad index could otherwise reach another
                // primitive's vertices unnoticed.
                if (k >= pa.count) fail("an index names a missing vertex");
                out.indices.push_back(base + k);
            }
        }
        // Has to follow the loop above, since flatNormals() reads this primitive's triangles from
        // out.indices.
        if (nrm == prim.attributes.end()) flatNormals(base);
    }

    void flatNormals(std::uint32_t base) {
        for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3) {
            // Triangles of earlier primitives are skipped. One corner decides, because a
            // triangle's corners all come from the same primitive.
            if (out.indices[i] < base) continue;
            MeshVertex* v[3] = {&out.vertices[out.indices[i]], &out.vertices[out.indices[i + 1]], &out.vertices[out.indices[i + 2]]};
            // The second edge comes first to suit the mirrored positions: corners (0, 0, 0), (1,
            // 0, 0), (0, 1, 0) give (0, 0, -1), the side from which they run counter-clockwise.
            Vec3 n = glm::cross(v[2]->position - v[0]->position, v[1]->position - v[0]->position);
            // A triangle without area keeps a zero normal, since normalising it would divide by
            // zero.
            if (glm::length(n) > 0) n = glm::normalize(n);
            for (MeshVertex* p : v) p->normal = n;
        }
    }

    static glm::mat4 local(const tinygltf::Node& n) {
        if (n.matrix.size() == 16) {
            glm::mat4 m;
            for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
            return m;
        }
        glm::mat4 m(1);
        // Each glm call multiplies on the right, so the result is T * R * S: a point is scaled
        // first, then rotated, then moved.
        if (n.translation.size() == 3) m = glm::translate(m, {n.translation[0], n.translation[1], n.translation[2]});
        // glTF stores a quaternion as x, y, z, w, while this constructor takes w first: (0, 0, 0,
        // 1) becomes quat(1, 0, 0, 0), no rotation.
        if (n.rotation.size() == 4)
            m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                          static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
        if (n.scale.size() == 3) m = glm::scale(m, {n.scale[0], n.scale[1], n.scale[2]});
        return m;
    }

    void node(int index, const glm::mat4& parent, int depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) fail("a scene names a missing node");
        // Roots start at depth 0, so 64 is the last depth accepted. The limit also ends the
        // recursion when nodes name each other in a loop.
        if (depth > 64) fail("nodes nest deeper than 64 levels");
        const tinygltf::Node& n = model.nodes[static_cast<std::size_t>(index)];
        glm::mat4 m = parent * local(n);
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= model.meshes.size()) fail("a node names a missing mesh");
            for (const tinygltf::Primitive& p : model.meshes[static_cast<std::size_t>(n.mesh)].primitives) primitive(p, m);
        }
        for (int child : n.children) node(child, m, depth + 1);
    }
};

}  // namespace

MeshData loadGltfMesh(const std::string& path) {
    tinygltf::TinyGLTF loader;
    fs::path folder = fs::path(path).parent_path();
    // The callbacks receive the address of folder, so it has to stay alive until loading is done.
    tinygltf::FsCallbacks fsc{&tinygltf::FileExists, &tinygltf::ExpandFilePath, &readInsideFolder,
                              &tinygltf::WriteWholeFile, &folder};
    loader.SetFsCallbacks(fsc);
    loader.SetImageLoader(&skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool binary = fs::path(path).extension() == ".glb";
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path) : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) throw MeshError(path + ": not a readable glTF file" + (err.empty() ? "" : ": " + err));
    Reader r{model, path, {}};
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        std::size_t s = model.defaultScene >= 0 ? static_cast<std::size_t>(model.defaultScene) : 0;
        if (s >= model.scenes.size()) r.fail("the default scene is missing");
        roots = model.scenes[s].nodes;
    } else {
        for (std::size_t i = 0; i < model.nodes.size(); ++i) roots.push_back(static_cast<int>(i));
    }
    for (int n : roots) r.node(n, glm::mat4(1), 0);
    if (r.out.indices.empty()) r.fail("no triangles");
    r.out.computeBounds();
    // r.out is a member, not a local variable, so without std::move the return would copy the
    // whole mesh.
    return std::move(r.out);
}

}  // namespace dm
