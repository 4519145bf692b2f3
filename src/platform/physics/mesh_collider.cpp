// Mesh collider fields, shape and triangles.
#include "platform/physics/mesh_collider.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"

#include <sstream>

namespace dm {

namespace {
bool validTriangle(const std::vector<int>& triangles, std::size_t first, std::size_t vertexCount) {
    for (std::size_t k = first; k < first + 3; ++k)
        if (triangles[k] < 0 || static_cast<std::size_t>(triangles[k]) >= vertexCount) return false;
    return true;
}
}  // namespace

// Both arrays are replaced before the single shapeChanged(), so no rebuild can pair new vertices
// with old indices. Indices are not checked here.
void MeshCollider::setMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    shapeChanged();
}

// Placed at the pivot; only whole triangles with valid indices reach the shape, and
// validate() reports the rest.
ColliderShape MeshCollider::worldShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    Vec3 scale = transform().lossyScale();
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    s.vertices.reserve(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        Vec3 v = vertices[i] * scale;
        s.vertices.push_back(v);
        // The first vertex starts the box, so the pivot is not drawn into it: x values 4 and 6
        // give a half extent of 1, not 3. Without vertices the extents stay zero.
        lo = i ? glm::min(lo, v) : v;
        hi = i ? glm::max(hi, v) : v;
    }
    s.halfExtents = (hi - lo) * 0.5f;
    // Borrowed, not copied: the shape may be used only while this collider lives and its indices
    // are unchanged. The physics world skips invalid triples when it copies them.
    s.triangles = &triangles;
    return s;
}

void MeshCollider::appendTriangles(std::vector<Vec3>& out, std::vector<int>& indices) const {
    const int base = static_cast<int>(out.size());
    // Every vertex is appended, used or not, so that adding base is enough to renumber: with 8
    // vertices already there, triangle (0, 1, 2) becomes (8, 9, 10).
    for (Vec3 v : vertices) out.push_back(transform().transformPoint(v));
    // An incomplete triple at the end is left out: 7 indices give two triangles.
    for (std::size_t t = 0; t + 3 <= triangles.size(); t += 3) {
        if (!validTriangle(triangles, t, vertices.size())) continue;
        indices.insert(indices.end(), {base + triangles[t], base + triangles[t + 1], base + triangles[t + 2]});
    }
}

void MeshCollider::describe(Fields& f) {
    Collider::describe(f);
    f.field("vertices", vertices);
    f.field("triangles", triangles);
}

std::string MeshCollider::validate() const {
    std::ostringstream m;
    // The length is checked first, then the indices, and only the first bad one is reported.
    if (triangles.size() % 3 != 0) {
        m << "triangles must hold index triples (has " << triangles.size() << " indices)";
        return m.str();
    }
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] >= 0 && static_cast<std::size_t>(triangles[i]) < vertices.size()) continue;
        m << "triangles[" << i << "] = " << triangles[i] << " is not a vertex index (there are " << vertices.size()
          << " vertices)";
        return m.str();
    }
    return {};
}

}  // namespace dm
