// The browser side of the navigation mesh: the same queries as on the desktop, run by
// Detour built for WebAssembly (web/navigation_library.js), on the same tile data.
#include "platform/navigation/nav_mesh.hpp"

#include <cstdlib>
#include <vector>

extern "C" {
// Zero means the data was refused; fromTile relies on that. Any other value is a handle that must
// be given back once through dm_nav_destroy.
int dm_nav_create(const unsigned char* data, int size, int searchNodes);
void dm_nav_destroy(int handle);
int dm_nav_poly_count(int handle);
unsigned dm_nav_nearest(int handle, const float* point, const float* extents, float* onMesh);
void dm_nav_closest(int handle, unsigned poly, const float* point, float* closest);
// A negative result is a failed search, otherwise it is the number of polygons written to path.
// flags is an output whose two lowest bits findPath turns into booleans.
int dm_nav_find_path(int handle, unsigned from, unsigned to, const float* fromPos, const float* toPos, unsigned* path,
                     int maxPath, int* flags);
int dm_nav_straight_path(int handle, const float* from, const float* to, const unsigned* path, int pathCount,
                         float* corners, int maxCorners);
int dm_nav_move_along_surface(int handle, unsigned start, const float* from, const float* to, float* reached,
                              unsigned* visited, int maxVisited);
}

namespace dm {

// raw() passes only the address of x, so y and z must follow without padding, and in an array the
// next element must start right after z.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Vec3 arrays are handed over as float triples");

namespace {
// As on the desktop: enough search nodes for a corridor across a level-sized tile.
constexpr int kSearchNodes = 8192;
float* raw(Vec3& v) { return &v.x; }
}  // namespace

// Owns one handle on the library's side. The handle stays 0 until creation succeeds, so destroying
// a Detour whose data was refused makes no call.
struct NavMesh::Detour {
    int handle = 0;
    ~Detour() {
        if (handle) dm_nav_destroy(handle);
    }
};

NavMesh::NavMesh(std::unique_ptr<Detour> detour) : detour_(std::move(detour)) {}
NavMesh::~NavMesh() = default;

// Takes over data, which must come from malloc: it is freed here whether or not a mesh results.
// Callers must not touch it afterwards.
std::unique_ptr<NavMesh> NavMesh::fromTileData(unsigned char* data, int size, std::string& problem) {
    auto mesh = fromTile(std::vector<unsigned char>(data, data + size), problem);
    std::free(data);
    return mesh;
}

std::unique_ptr<NavMesh> NavMesh::fromTile(const std::vector<unsigned char>& tile, std::string& problem) {
    // The owner exists before the handle does, so every way out of this function cleans up through
    // its destructor.
    auto d = std::make_unique<Detour>();
    d->handle = dm_nav_create(tile.data(), static_cast<int>(tile.size()), kSearchNodes);  // copies the data
    if (!d->handle) {
        problem = "Detour refused the navigation mesh data";
        return nullptr;
    }
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(d)));
}

int NavMesh::polygonCount() const { return dm_nav_poly_count(detour_->handle); }

// The points come in by value because raw() needs something modifiable to point at; of the three,
// only onMesh refers to the caller's variable.
PolyRef NavMesh::nearest(Vec3 point, Vec3 halfExtents, Vec3& onMesh) const {
    return dm_nav_nearest(detour_->handle, raw(point), raw(halfExtents), raw(onMesh));
}

Vec3 NavMesh::closestPoint(PolyRef poly, Vec3 point) const {
    // Starts as the query point, so if the library writes nothing the caller gets its own point
    // back.
    Vec3 closest = point;
    dm_nav_closest(detour_->handle, poly, raw(point), raw(closest));
    return closest;
}

PathSearch NavMesh::findPath(PolyRef from, PolyRef to, Vec3 fromPos, Vec3 toPos, PolyRef* path, int maxPath) const {
    int flags = 0;
    int count = dm_nav_find_path(detour_->handle, from, to, raw(fromPos), raw(toPos), path, maxPath, &flags);
    // A failed search becomes an empty PathSearch rather than a negative count. Otherwise flags of
    // 2, for example, leave the first boolean false and set the second.
    if (count < 0) return {};
    return {count, (flags & 1) != 0, (flags & 2) != 0};
}

// corners needs room for maxCorners whole points, three floats each, and at least one, since
// corners[0] is used to form the address.
int NavMesh::straightPath(Vec3 from, Vec3 to, const PolyRef* path, int pathCount, Vec3* corners, int maxCorners) const {
    return dm_nav_straight_path(detour_->handle, raw(from), raw(to), path, pathCount, raw(corners[0]), maxCorners);
}

int NavMesh::moveAlongSurface(PolyRef start, Vec3 from, Vec3 to, Vec3& reached, PolyRef* visited,
                              int maxVisited) const {
    return dm_nav_move_along_surface(detour_->handle, start, raw(from), raw(to), raw(reached), visited, maxVisited);
}

// The library's height query is not bound here: every move takes the full slide.
bool NavMesh::surfaceWithin(PolyRef, Vec3, Vec3&) const { return false; }

}  // namespace dm
