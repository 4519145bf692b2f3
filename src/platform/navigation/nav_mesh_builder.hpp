// Builds a navigation mesh from a scene's static triangles: walkable surfaces become
// the floor, every other triangle an obstacle that cuts it.
#pragma once

#include "platform/core/math.hpp"
#include "platform/core/settings.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <memory>
#include <string>
#include <vector>

namespace dm {

// Triangles gathered from colliders, kept per collider: a closed collider is
// rasterised as a solid, so its inside never becomes floor.
struct NavGeometry {
    struct Part {
        int firstTriangle = 0;
        int triangleCount = 0;
        bool walkable = false;
    };
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> triangles;   // three vertex indices per triangle
    std::vector<Part> parts;

    // Appends one collider's triangles; its indices count from its own first vertex.
    void add(const std::vector<Vec3>& colliderVertices, const std::vector<int>& colliderIndices, bool isWalkable);
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    bool anyWalkable() const;
};

// Null when nothing is walkable; null with `problem` set when the build fails.
std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavigationSettings& settings,
                                      std::string& problem);
// The same mesh as Detour's packed tile, the form it is cached in; empty where
// buildNavMesh gives null.
std::vector<unsigned char> buildNavTile(const NavGeometry& geometry, const NavigationSettings& settings,
                                        std::string& problem);

}  // namespace dm
