// The triangles a navigation mesh is built from, and the mesh made of its tile: shared
// by the desktop's Recast build and the browser's.
#include "platform/navigation/nav_mesh_builder.hpp"

#include <algorithm>
#include <stdexcept>

namespace dm {

// Appends one collider to the shared arrays: its vertices go behind those already there, and its
// indices are shifted to match. With 4 vertices held before, the collider's index 2 is stored as
// 6.
void NavGeometry::add(const std::vector<Vec3>& colliderVertices, const std::vector<int>& colliderIndices,
                      bool isWalkable) {
    if (colliderIndices.size() % 3 != 0) throw std::logic_error("collider triangles must come as index triples");
    const int base = vertexCount();
    const int count = static_cast<int>(colliderVertices.size());
    for (Vec3 v : colliderVertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    Part part{static_cast<int>(triangles.size() / 3), static_cast<int>(colliderIndices.size() / 3), isWalkable};
    for (int i : colliderIndices) {
        // Checked before the shift, against this collider's own vertices: a larger index could
        // otherwise land on a neighbour's.
        if (i < 0 || i >= count) throw std::logic_error("collider triangle index out of range");
        triangles.push_back(base + i);
    }
    // A collider without triangles gets no part, so it can't make anyWalkable() true.
    if (part.triangleCount > 0) parts.push_back(part);
}

bool NavGeometry::anyWalkable() const {
    return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.walkable; });
}

std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavigationSettings& settings,
                                      std::string& problem) {
    const std::vector<unsigned char> tile = buildNavTile(geometry, settings, problem);
    // An empty tile gives null with the text buildNavTile left in `problem`.
    return tile.empty() ? nullptr : NavMesh::fromTile(tile, problem);
}

}  // namespace dm
