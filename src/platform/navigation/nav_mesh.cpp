// The Detour side of the navigation mesh: the mesh, one query object and the filter
// every agent walks with.
#include "platform/navigation/nav_mesh.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace dm {

// Corridors and visited lists go to Detour as plain pointers, so a Detour set up with 64-bit
// references must stop the build here.
static_assert(std::is_same_v<PolyRef, dtPolyRef>, "PolyRef must be Detour's polygon reference");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 arrays are handed to Detour as float triples");

namespace {
// Enough search nodes for a corridor across a level-sized single tile.
constexpr int kSearchNodes = 8192;

// Detour takes a position as a pointer to three floats. Given the first element of an array, this
// reaches the whole array, which holds only while Vec3 has no padding.
float* raw(Vec3& v) { return &v.x; }

struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
}  // namespace

// The query keeps a pointer to the mesh, so it is declared after it: members are destroyed in
// reverse order, the query first.
struct NavMesh::Detour {
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh{dtAllocNavMesh()};
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query{dtAllocNavMeshQuery()};
    dtQueryFilter filter;
    bool offMeshLinks = false;  // whether any polygon is a link rather than ground
};

NavMesh::NavMesh(std::unique_ptr<Detour> detour) : detour_(std::move(detour)) {}
// Defined here because deleting `detour_` needs the complete Detour type, which the header only
// declares.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::fromTileData(unsigned char* data, int size, std::string& problem) {
    auto d = std::make_unique<Detour>();
    if (!d->mesh || !d->query) {
        dtFree(data);
        problem = "out of memory for the navigation mesh";
        return nullptr;
    }
    // The flag hands the buffer to the mesh, but only once init succeeds; from then on the mesh
    // frees it.
    if (dtStatusFailed(d->mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a refused tile stays ours
        problem = "Detour refused the navigation mesh data";
        return nullptr;
    }
    // No dtFree on this failure: destroying `d` frees the mesh and the tile data with it, and a
    // second free would corrupt the heap.
    if (dtStatusFailed(d->query->init(d->mesh.get(), kSearchNodes))) {
        problem = "could not set up navigation queries";
        return nullptr;
    }
    // All flags are included and none excluded, yet a polygon whose flags are 0 still fails the
    // filter, which asks for at least one shared bit.
    d->filter.setIncludeFlags(0xffff);
    d->filter.setExcludeFlags(0);
    const dtNavMesh& mesh = *d->mesh;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        // Tile slots without a header hold no data. The answer is found once here, so
        // surfaceWithin can skip its lookup on meshes without links.
        if (tile && tile->header && tile->header->offMeshConCount > 0) d->offMeshLinks = true;
    }
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(d)));
}

std::unique_ptr<NavMesh> NavMesh::fromTile(const std::vector<unsigned char>& tile, std::string& problem) {
    const int size = static_cast<int>(tile.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!data) {
        problem = "out of memory for the navigation mesh";
        return nullptr;
    }
    std::copy(tile.begin(), tile.end(), data);
    // The copy now belongs to fromTileData, which frees it or passes it on whatever the outcome.
    return fromTileData(data, size, problem);
}

int NavMesh::polygonCount() const {
    const dtNavMesh& mesh = *detour_->mesh;
    int count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) count += tile->header->polyCount;
    }
    return count;
}

PolyRef NavMesh::nearest(Vec3 point, Vec3 halfExtents, Vec3& onMesh) const {
    dtPolyRef ref = 0;
    Vec3 found = point;
    if (dtStatusFailed(
            detour_->query->findNearestPoly(raw(point), raw(halfExtents), &detour_->filter, &ref, raw(found))))
        return 0;
    // A search can succeed and find nothing: `ref` stays 0 and the caller's `onMesh` keeps its old
    // value.
    if (ref) onMesh = found;
    return ref;
}

Vec3 NavMesh::closestPoint(PolyRef poly, Vec3 point) const {
    // Starts as the point itself, which is what comes back if Detour rejects the polygon.
    Vec3 closest = point;
    detour_->query->closestPointOnPoly(poly, raw(point), raw(closest), nullptr);
    return closest;
}

PathSearch NavMesh::findPath(PolyRef from, PolyRef to, Vec3 fromPos, Vec3 toPos, PolyRef* path, int maxPath) const {
    PathSearch result;
    dtStatus status =
        detour_->query->findPath(from, to, raw(fromPos), raw(toPos), &detour_->filter, path, &result.count, maxPath);
    // Fails as an empty result, whose count of 0 planTo() takes as no path. Partial and truncated
    // are details of a successful status, so they are read only after this.
    if (dtStatusFailed(status)) return {};
    result.partial = dtStatusDetail(status, DT_PARTIAL_RESULT);
    result.truncated = dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    return result;
}

int NavMesh::straightPath(Vec3 from, Vec3 to, const PolyRef* path, int pathCount, Vec3* corners, int maxCorners) const {
    int count = 0;
    dtStatus status = detour_->query->findStraightPath(raw(from), raw(to), path, pathCount, raw(corners[0]), nullptr,
                                                       nullptr, &count, maxCorners);
    // A full corner buffer is still a success, so the first `maxCorners` corners are returned; on
    // 0 refreshCorners() heads straight for the path's end.
    return dtStatusFailed(status) ? 0 : count;
}

int NavMesh::moveAlongSurface(PolyRef start, Vec3 from, Vec3 to, Vec3& reached, PolyRef* visited,
                              int maxVisited) const {
    int count = 0;
    dtStatus status = detour_->query->moveAlongSurface(start, raw(from), raw(to), &detour_->filter, raw(reached),
                                                       visited, &count, maxVisited);
    // A count of 0 tells moveOver() that nothing moved. Otherwise the last visited polygon is
    // where the slide ended; the height in `reached` is not yet that of the detail surface, so
    // moveOver() asks closestPoint() for it.
    return dtStatusFailed(status) ? 0 : count;
}

// Detour's slide stops at once on a goal inside its start polygon and returns it as it
// is; the closest point then takes the height of the detail surface there.
bool NavMesh::surfaceWithin(PolyRef poly, Vec3 to, Vec3& onSurface) const {
    if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z)) return false;
    // A link's height is taken along it, where a slide would not stop: only ground counts.
    const dtMeshTile* tile = nullptr;
    const dtPoly* p = nullptr;
    // The polygon is looked up only on meshes that have links; elsewhere the first test settles
    // it.
    if (detour_->offMeshLinks && (dtStatusFailed(detour_->mesh->getTileAndPolyByRef(poly, &tile, &p)) ||
                                  p->getType() != DT_POLYTYPE_GROUND))
        return false;
    float height = 0;
    // This is also the inside test: Detour fails when x and z fall outside the polygon's outline.
    // The goal's own y plays no part, so (2, 5, 3) over a surface at height 1 gives (2, 1, 3).
    if (dtStatusFailed(detour_->query->getPolyHeight(poly, raw(to), &height))) return false;
    onSurface = {to.x, height, to.z};
    return true;
}

}  // namespace dm
