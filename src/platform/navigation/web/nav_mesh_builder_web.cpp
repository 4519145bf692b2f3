// The browser's navigation build: the shipped scenes' tiles are baked by the desktop
// build and packed with the content (scripts/web), and the navigation cache finds them
// by the geometry's key. Geometry with no baked tile (an edited scene, a mod) is built
// here, with the same recipe as on the desktop, by Recast as its maintainers build it
// for WebAssembly (npm @recast-navigation/core, through web/navigation_library.js).
// A tile built here is kept where the saves are (IndexedDB), so a reload finds it.
#include "platform/navigation/nav_mesh_builder.hpp"

#include "platform/navigation/nav_build_recipe.hpp"
#include "platform/navigation/nav_mesh_cache.hpp"

#include <cstdlib>

extern "C" {
int dm_nav_build_begin(const float* vertices, int vertexCount, const void* config);
int dm_nav_part_spans(int build, const int* triangles, const unsigned char* faces, int triangleCount,
                      const void* footprint);
void dm_nav_take_part_spans(int build, int* spans);
int dm_nav_add_spans(int build, const float* corners, const unsigned char* areas, int count);
int dm_nav_build_finish(int build, const void* config, const float* agent, unsigned char** tile, int* size);
}

namespace dm {

namespace {

// Where a tile built in the page is kept: the saves' folder, which the page mounts on
// IndexedDB and writes back at every flush.
constexpr const char* kBuiltTiles = "/save/navmesh";

// What dm_nav_build_finish reports.
enum Finish { Built = 0, NoPolygons = 1, RegionsFailed = 2, PolygonsFailed = 3, PackFailed = 4 };

// The layouts the JavaScript side reads: plain 32-bit fields, in this order.
static_assert(sizeof(NavBuildConfig) == 21 * 4, "navigation_library.js reads NavBuildConfig field by field");
static_assert(sizeof(NavFootprint) == 10 * 4, "navigation_library.js reads NavFootprint field by field");

// The builder's state lives on the JavaScript side, named by a handle.
class Build {
public:
    Build(const NavGeometry& g, const NavBuildConfig& config)
        : config_(config), handle_(dm_nav_build_begin(g.vertices.data(), g.vertexCount(), &config)) {}
    ~Build() {
        if (handle_) dm_nav_build_finish(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    Build(const Build&) = delete;
    Build& operator=(const Build&) = delete;
    bool started() const { return handle_ != 0; }

    // One collider, made solid column by column as on the desktop.
    bool add(const NavGeometry& g, const NavGeometry::Part& part) {
        const NavFootprint f = navFootprint(g, part, config_);
        const std::vector<unsigned char> faces = navFaces(g, part, config_);
        const int* triangles = g.triangles.data() + 3 * part.firstTriangle;
        const int count = dm_nav_part_spans(handle_, triangles, faces.data(), part.triangleCount, &f);
        if (count < 0) return false;
        raw_.resize(static_cast<std::size_t>(5 * count));
        dm_nav_take_part_spans(handle_, raw_.data());
        return addSolid(f);
    }

    Finish finish(const NavigationSettings& s, std::vector<unsigned char>& tile) {
        const float agent[3] = {s.agentHeight, s.agentRadius, s.stepHeight};
        unsigned char* data = nullptr;
        int size = 0;
        const auto result = static_cast<Finish>(dm_nav_build_finish(handle_, &config_, agent, &data, &size));
        handle_ = 0;
        if (data) tile.assign(data, data + size);
        std::free(data);
        return result;
    }

private:
    // raw_ holds the collider's own spans as (x, z, smin, smax, face), column by column
    // and bottom-up within one.
    bool addSolid(const NavFootprint& f) {
        spans_.clear();
        for (std::size_t i = 0; i < raw_.size();) {
            const int x = raw_[i], z = raw_[i + 1];
            NavSolidColumn column(f.x0 + x, f.z0 + z, spans_);
            for (; i < raw_.size() && raw_[i] == x && raw_[i + 1] == z; i += 5)
                column.add(static_cast<unsigned short>(raw_[i + 2]), static_cast<unsigned short>(raw_[i + 3]),
                           static_cast<unsigned char>(raw_[i + 4]));
            column.finish();
        }
        corners_.resize(9 * spans_.size());
        areas_.resize(spans_.size());
        for (std::size_t i = 0; i < spans_.size(); ++i) {
            if (!navSpanTriangle(config_, spans_[i], corners_.data() + 9 * i)) return false;
            areas_[i] = spans_[i].area;
        }
        return dm_nav_add_spans(handle_, corners_.data(), areas_.data(), static_cast<int>(spans_.size())) != 0;
    }

    NavBuildConfig config_;
    int handle_;
    std::vector<int> raw_;
    std::vector<NavSpan> spans_;
    std::vector<float> corners_;
    std::vector<unsigned char> areas_;
};

std::vector<unsigned char> build(const NavGeometry& geometry, const NavigationSettings& settings,
                                 std::string& problem) {
    const NavBuildConfig config = navBuildConfig(geometry, settings);
    if (problem = navGridProblem(config); !problem.empty()) return {};
    Build b(geometry, config);
    if (!b.started()) {
        problem = "out of memory for the navigation heightfield";
        return {};
    }
    for (const NavGeometry::Part* part : navRasterOrder(geometry))
        if (!b.add(geometry, *part)) {
            problem = "could not rasterise the scene's colliders";
            return {};
        }
    std::vector<unsigned char> tile;
    switch (b.finish(settings, tile)) {
        case Built: return tile;
        case NoPolygons: return {};
        case RegionsFailed: problem = "could not partition the walkable area"; return {};
        case PolygonsFailed:
            problem = "could not build polygons from the walkable area (too many vertices for one tile?)";
            return {};
        case PackFailed: problem = "could not pack the navigation mesh"; return {};
    }
    return {};
}

}  // namespace

std::vector<unsigned char> buildNavTile(const NavGeometry& geometry, const NavigationSettings& settings,
                                        std::string& problem) {
    if (!geometry.anyWalkable()) return {};
    if (problem = checkNavSettings(settings); !problem.empty()) return {};
    const NavMeshCache built(kBuiltTiles);
    const std::uint64_t key = NavMeshCache::keyOf(geometry, settings);
    if (auto tile = built.load(key)) return *tile;
    std::vector<unsigned char> tile = build(geometry, settings, problem);
    if (!tile.empty()) built.store(key, tile);
    return tile;
}

}  // namespace dm
