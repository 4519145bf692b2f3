// The built-in shapes, generated once per use.
#include "platform/render/mesh_data.hpp"

#include <cmath>

namespace dm {

namespace {

constexpr float kPi = 3.14159265358979f;

// right and up are unit directions and size holds full lengths, so corner (0, 0) lies half a size
// back along both. Right x and up y give the normal y cross x = -z, which faces a viewer looking
// along +Z.
void addQuad(MeshData& m, Vec3 centre, Vec3 right, Vec3 up, Vec2 size) {
    // The world is left-handed (+Z ahead), so a face whose corners run counter-clockwise
    // for a viewer outside has its outward normal along up x right.
    const Vec3 normal = glm::normalize(glm::cross(up, right));
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : corners)
        m.vertices.push_back({centre + right * ((c.x - 0.5f) * size.x) + up * ((c.y - 0.5f) * size.y), normal, c});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}

MeshData cube() {
    MeshData m;
    const Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // Each face: its centre, then right and up as seen from outside.
    addQuad(m, z * 0.5f, -x, y, {1, 1});
    addQuad(m, -z * 0.5f, x, y, {1, 1});
    addQuad(m, x * 0.5f, z, y, {1, 1});
    addQuad(m, -x * 0.5f, -z, y, {1, 1});
    addQuad(m, y * 0.5f, x, -z, {1, 1});
    addQuad(m, -y * 0.5f, x, z, {1, 1});
    return m;
}

// A grid of (columns + 1) x (rows + 1) vertices from `point(uv)`, rows from v = 1 down.
void addGrid(MeshData& m, int columns, int rows, auto&& point) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            // Both ends are included, so on a closed shape the first and last columns share a
            // position but carry u = 0 and u = 1. Merging them would squeeze the whole texture
            // backwards into the last column.
            Vec2 uv{static_cast<float>(c) / static_cast<float>(columns), 1.0f - static_cast<float>(r) / static_cast<float>(rows)};
            m.vertices.push_back(point(uv));
        }
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // b lies one row below a. With 32 columns the stride is 33, so from base 0, row 1 and
            // column 2 give a = 35, b = 68 and the triangles 35, 36, 68 and 36, 69, 68.
            std::uint32_t a = base + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            std::uint32_t b = a + stride;
            for (std::uint32_t i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(i);
        }
}

// A unit direction: v = 1 is straight up, v = 0 straight down, and u turns around Y starting at
// -Z. At (0.25, 0.5) theta and phi are both pi / 2, which gives (-1, 0, 0).
Vec3 spherical(float u, float v) {
    float theta = u * 2 * kPi, phi = (1 - v) * kPi;
    return {-std::sin(phi) * std::sin(theta), std::cos(phi), -std::sin(phi) * std::cos(theta)};
}

MeshData sphere() {
    MeshData m;
    addGrid(m, 32, 16, [](Vec2 uv) {
        Vec3 n = spherical(uv.x, uv.y);
        return MeshVertex{n * 0.5f, n, uv};
    });
    return m;
}

// The side of a cylinder of radius 0.5 between heights -h/2 and h/2.
void addTube(MeshData& m, float h) {
    addGrid(m, 32, 1, [h](Vec2 uv) {
        Vec3 n = spherical(uv.x, 0.5f);
        return MeshVertex{n * 0.5f + Vec3{0, (uv.y - 0.5f) * h, 0}, n, uv};
    });
}

void addDisc(MeshData& m, float y, bool up) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    const int segments = 32;
    // Runs to i = 32 inclusive: the 33rd rim vertex repeats the first position, so the last
    // triangle needs no wrap-around.
    for (int i = 0; i <= segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / segments;
        Vec3 p{0.5f * std::cos(a), y, 0.5f * std::sin(a)};
        m.vertices.push_back({p, n, {0.5f + p.x, 0.5f + p.z}});
    }
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(segments); ++i) {
        // Seen from below the rim runs the other way, so the lower disc swaps two corners to stay
        // counter-clockwise from outside.
        if (up) for (std::uint32_t k : {centre, centre + i, centre + i + 1}) m.indices.push_back(k);
        else for (std::uint32_t k : {centre, centre + i + 1, centre + i}) m.indices.push_back(k);
    }
}

MeshData cylinder() {
    MeshData m;
    addTube(m, 2);
    addDisc(m, 1, true);
    addDisc(m, -1, false);
    return m;
}

MeshData capsule() {
    MeshData m;
    // The sphere's upper half lifted by half the straight part, the lower half lowered.
    const float half = 0.5f;
    addGrid(m, 32, 8, [half](Vec2 uv) {
        // Maps the grid's v to 0.5..1, equator to pole. The lifted equator sits at y = 0.5, where
        // the tube ends, and the pole at 0.5 + 0.5 = 1.
        Vec3 n = spherical(uv.x, 0.5f + uv.y * 0.5f);
        return MeshVertex{n * 0.5f + Vec3{0, half, 0}, n, uv};
    });
    addTube(m, 2 * half);
    addGrid(m, 32, 8, [half](Vec2 uv) {
        Vec3 n = spherical(uv.x, uv.y * 0.5f);
        return MeshVertex{n * 0.5f - Vec3{0, half, 0}, n, uv};
    });
    return m;
}

MeshData plane() {
    MeshData m;
    addQuad(m, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {10, 10});
    for (MeshVertex& v : m.vertices) v.uv *= 10.0f;  // one texture repeat per metre
    return m;
}

MeshData quad() {
    MeshData m;
    addQuad(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1});
    return m;
}

}  // namespace

void MeshData::computeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = Vec3{0, 0, 0};
        return;
    }
    // Starts from a real vertex, because starting from zero would stretch the box to the origin: x
    // from 2 to 3 would become 0 to 3.
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

const std::vector<std::string_view>& builtinMeshNames() {
    static const std::vector<std::string_view> names{"cube", "sphere", "capsule", "cylinder", "plane", "quad"};
    return names;
}

bool isBuiltinMesh(std::string_view name) {
    for (std::string_view n : builtinMeshNames())
        if (n == name) return true;
    return false;
}

// The names here must match builtinMeshNames(): one added just to that list would pass
// isBuiltinMesh() and then throw here. The shape functions leave the bounds at zero, so they are
// computed once at the end.
MeshData builtinMesh(std::string_view name) {
    MeshData m;
    if (name == "cube") m = cube();
    else if (name == "sphere") m = sphere();
    else if (name == "capsule") m = capsule();
    else if (name == "cylinder") m = cylinder();
    else if (name == "plane") m = plane();
    else if (name == "quad") m = quad();
    else throw std::logic_error("no built-in mesh '" + std::string(name) + "'");
    m.computeBounds();
    return m;
}

}  // namespace dm
