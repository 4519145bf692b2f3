// A built navigation mesh and the queries agents run on it, in engine types; the
// Detour objects stay inside nav_mesh.cpp.
#pragma once

#include "platform/core/math.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dm {

// Names one polygon of a navigation mesh; 0 names none.
using PolyRef = std::uint32_t;

struct PathSearch {
    int count = 0;           // polygons written, the start's first
    bool partial = false;    // the end was not reached: the path leads as near as it can
    bool truncated = false;  // the buffer filled before the end: ask again from its last polygon
};

class NavMesh {
public:
    // Takes the serialised mesh (Detour tile data from dtCreateNavMeshData) and frees it.
    // Null, with `problem` set, when Detour refuses the data.
    static std::unique_ptr<NavMesh> fromTileData(unsigned char* data, int size, std::string& problem);
    // From a copy of packed tile data (a fresh build or a cached one).
    static std::unique_ptr<NavMesh> fromTile(const std::vector<unsigned char>& tile, std::string& problem);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    int polygonCount() const;

    // The polygon nearest to `point` within the box of `halfExtents` around it, with the
    // nearest point on it in `onMesh`; 0 when the box holds no polygon.
    PolyRef nearest(Vec3 point, Vec3 halfExtents, Vec3& onMesh) const;
    // The point of the polygon's surface nearest to `point` (on the surface above or below it
    // when the point is over the polygon).
    Vec3 closestPoint(PolyRef poly, Vec3 point) const;
    // A corridor of polygons from `from` to `to` (positions inside those polygons).
    PathSearch findPath(PolyRef from, PolyRef to, Vec3 fromPos, Vec3 toPos, PolyRef* path, int maxPath) const;
    // The string-pulled corners of a corridor, the start point first and `to` last.
    int straightPath(Vec3 from, Vec3 to, const PolyRef* path, int pathCount, Vec3* corners, int maxCorners) const;
    // Slides from `from` (in polygon `start`) toward `to`, held on the mesh. Writes where it
    // ended and the polygons it crossed (start first, the one it ended in last).
    int moveAlongSurface(PolyRef start, Vec3 from, Vec3 to, Vec3& reached, PolyRef* visited, int maxVisited) const;
    // When `to` lies over the ground polygon `poly`, its point on the surface: what sliding
    // there from inside the polygon and taking the closest point gives, without a search.
    bool surfaceWithin(PolyRef poly, Vec3 to, Vec3& onSurface) const;

private:
    struct Detour;
    explicit NavMesh(std::unique_ptr<Detour> detour);
    std::unique_ptr<Detour> detour_;
};

}  // namespace dm
