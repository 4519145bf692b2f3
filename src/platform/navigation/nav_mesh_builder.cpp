// Recast's build of a single-tile navigation mesh from collider triangles, with each
// collider rasterised as a solid so that walls cut the floor through their whole footprint.
#include "platform/navigation/nav_mesh_builder.hpp"

#include "platform/navigation/nav_build_recipe.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace dm {

namespace {

// The free function is a template argument, so the deleter carries no state. Through the handles
// below, every early return in this file releases what Recast had allocated by then.
template <class T, void (*Free)(T*)>
struct RecastFree {
    void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastFree<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield, RecastFree<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastFree<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastFree<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail = std::unique_ptr<rcPolyMeshDetail, RecastFree<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Detour's packer refuses polygons with more vertices than its own limit, so the two numbers are
// tied when compiling.
static_assert(kNavVertsPerPolygon == DT_VERTS_PER_POLYGON, "the recipe's polygons are Detour's");
// Area values pass between the recipe's helpers and Recast without conversion, which works only
// while both use the same numbers.
static_assert(kNavWalkableArea == RC_WALKABLE_AREA && kNavNullArea == RC_NULL_AREA, "the recipe's areas are Recast's");

// Fields not copied here, such as the tile and border sizes, stay zero from the braces, which
// suits a mesh made of one tile.
rcConfig configFor(const NavBuildConfig& c) {
    rcConfig cfg{};
    cfg.cs = c.cs;
    cfg.ch = c.ch;
    cfg.walkableSlopeAngle = c.walkableSlopeAngle;
    cfg.walkableHeight = c.walkableHeight;
    cfg.walkableClimb = c.walkableClimb;
    cfg.walkableRadius = c.walkableRadius;
    cfg.maxEdgeLen = c.maxEdgeLen;
    cfg.maxSimplificationError = c.maxSimplificationError;
    cfg.minRegionArea = c.minRegionArea;
    cfg.mergeRegionArea = c.mergeRegionArea;
    cfg.maxVertsPerPoly = c.maxVertsPerPoly;
    cfg.detailSampleDist = c.detailSampleDist;
    cfg.detailSampleMaxError = c.detailSampleMaxError;
    std::copy(c.bmin, c.bmin + 3, cfg.bmin);
    std::copy(c.bmax, c.bmax + 3, cfg.bmax);
    cfg.width = c.width;
    cfg.height = c.height;
    return cfg;
}

// Rasterises one collider on a heightfield of its own, then adds its solid columns
// to the scene's.
class SolidRasteriser {
public:
    SolidRasteriser(rcContext& ctx, const NavBuildConfig& recipe, const rcConfig& cfg, rcHeightfield& scene)
        : ctx_(ctx), recipe_(recipe), cfg_(cfg), scene_(scene) {}

    // A collider gets its own heightfield so that its columns are closed from its own surfaces
    // alone, before other colliders' spans can merge with them. After false the scene's
    // heightfield may hold part of the collider, so the caller drops it.
    bool add(const NavGeometry& g, const NavGeometry::Part& part) {
        // The local grid shares the scene's cell sizes, so its cells map to the scene's by a whole
        // offset: with x0 = 10 and z0 = 5, local cell (2, 3) is scene column (12, 8). Heights are
        // passed on unshifted, so the footprint's floor must be level with the scene's.
        const NavFootprint f = navFootprint(g, part, recipe_);
        Heightfield local(rcAllocHeightfield());
        if (!local || !rcCreateHeightfield(&ctx_, *local, f.width(), f.height(), f.bmin, f.bmax, cfg_.cs, cfg_.ch))
            return false;
        const std::vector<unsigned char> faces = navFaces(g, part, recipe_);
        const int* triangles = g.triangles.data() + 3 * part.firstTriangle;
        // The triangle indices count over the whole geometry's vertices, hence the full vertex
        // array beside a slice of the triangles.
        if (!rcRasterizeTriangles(&ctx_, g.vertices.data(), g.vertexCount(), triangles, faces.data(),
                                  part.triangleCount, *local, 0))
            return false;
        // The buffer is reused between colliders; without clearing, the previous one's spans would
        // be added again.
        spans_.clear();
        for (int z = 0; z < local->height; ++z)
            for (int x = 0; x < local->width; ++x) {
                NavSolidColumn column(f.x0 + x, f.z0 + z, spans_);
                // Recast links a column's spans from the bottom up, so the column receives them in
                // rising order.
                for (const rcSpan* s = local->spans[x + z * local->width]; s; s = s->next)
                    column.add(static_cast<unsigned short>(s->smin), static_cast<unsigned short>(s->smax),
                               static_cast<unsigned char>(s->area));
                column.finish();
            }
        // Where spans overlap, Recast joins them and keeps the higher area value if the joined top
        // is within walkableClimb of the older top. With a climb of 4, an obstacle topping out at
        // 23 over a floor at 20 stays walkable; one reaching 30 does not. The outcome therefore
        // depends on the order in which colliders are added.
        for (const NavSpan& s : spans_)
            if (!rcAddSpan(&ctx_, scene_, s.x, s.z, s.smin, s.smax, s.area, cfg_.walkableClimb)) return false;
        return true;
    }

private:
    rcContext& ctx_;
    const NavBuildConfig& recipe_;
    const rcConfig& cfg_;
    rcHeightfield& scene_;
    std::vector<NavSpan> spans_;
};

Heightfield rasterise(rcContext& ctx, const NavBuildConfig& recipe, const rcConfig& cfg, const NavGeometry& g,
                      std::string& problem) {
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        problem = "out of memory for the navigation heightfield";
        return nullptr;
    }
    SolidRasteriser raster(ctx, recipe, cfg, *solid);
    for (const NavGeometry::Part* part : navRasterOrder(g))
        if (!raster.add(g, *part)) {
            problem = "could not rasterise the scene's colliders";
            return nullptr;
        }
    return solid;
}

// The three filters run on the solid spans first, because the compact heightfield takes over their
// areas as they then stand.
CompactHeightfield regions(rcContext& ctx, const rcConfig& cfg, rcHeightfield& solid, std::string& problem) {
    // This filter can make spans walkable again, so it precedes the two that clear them: run
    // later, it could bring back ledges and low gaps they had ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, solid);
    CompactHeightfield chf(rcAllocCompactHeightfield());
    // Each call needs the result of the one before, and the chain stops at the first failure.
    // Erosion takes walkableRadius cells off every border, so an agent's centre may follow the
    // mesh's edge without its body entering a wall. The distance field must come after it, since
    // regions grow from that field.
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        problem = "could not partition the walkable area";
        return nullptr;
    }
    return chf;
}

// Either allocation may give null; polygons() checks both before using them. The detail mesh
// refers to the polygons by index, so the two belong together.
struct Polygons {
    PolyMesh mesh{rcAllocPolyMesh()};
    PolyMeshDetail detail{rcAllocPolyMeshDetail()};
};

bool polygons(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, Polygons& out, std::string& problem) {
    ContourSet contours(rcAllocContourSet());
    // The null checks come first because the later calls dereference these objects. Recast stores
    // vertex indices in 16 bits, so a very large tile can fail here although memory is left.
    if (!contours || !out.mesh || !out.detail ||
        !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
        !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *out.mesh) ||
        !rcBuildPolyMeshDetail(&ctx, *out.mesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.detail)) {
        problem = "could not build polygons from the walkable area (too many vertices for one tile?)";
        return false;
    }
    return true;
}

// Packs the polygons into Detour's tile data; empty, with `problem` set, on failure.
std::vector<unsigned char> packTile(const NavigationSettings& s, const rcConfig& cfg, Polygons& p,
                                    std::string& problem) {
    rcPolyMesh& mesh = *p.mesh;
    // Recast leaves the flags at zero, and a Detour query filter passes no polygon without a flag,
    // so unmarked floor could never be found or walked.
    for (int i = 0; i < mesh.npolys; ++i) mesh.flags[i] = mesh.areas[i] == RC_WALKABLE_AREA ? kNavWalkFlag : 0;
    // Zeroed parameters mean no off-mesh links and a tile at grid place (0, 0).
    dtNavMeshCreateParams params{};
    params.verts = mesh.verts;
    params.vertCount = mesh.nverts;
    params.polys = mesh.polys;
    params.polyAreas = mesh.areas;
    params.polyFlags = mesh.flags;
    params.polyCount = mesh.npolys;
    params.nvp = mesh.nvp;
    params.detailMeshes = p.detail->meshes;
    params.detailVerts = p.detail->verts;
    params.detailVertsCount = p.detail->nverts;
    params.detailTris = p.detail->tris;
    params.detailTriCount = p.detail->ntris;
    // These three are in world units, unlike the fields of the same names in `cfg`, which count
    // cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.stepHeight;
    // Vertices are stored as cell counts from the mesh's own corner, so that corner must go along:
    // x = 10 with cs 0.2 and bmin x = -4 is world x = -2.
    std::copy(mesh.bmin, mesh.bmin + 3, params.bmin);
    std::copy(mesh.bmax, mesh.bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        problem = "could not pack the navigation mesh";
        return {};
    }
    // Detour allocated the data, so it must go back through dtFree; the copy gives the caller
    // ordinary ownership.
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return tile;
}

}  // namespace

// An empty result with `problem` empty means there is no floor; with `problem` set, the build
// failed.
std::vector<unsigned char> buildNavTile(const NavGeometry& geometry, const NavigationSettings& settings,
                                        std::string& problem) {
    if (!geometry.anyWalkable()) return {};
    // The settings are checked before the recipe is derived from them, and the grid before
    // anything is allocated for it.
    if (problem = checkNavSettings(settings); !problem.empty()) return {};
    const NavBuildConfig recipe = navBuildConfig(geometry, settings);
    if (problem = navGridProblem(recipe); !problem.empty()) return {};
    const rcConfig cfg = configFor(recipe);
    // False turns off Recast's logging and timers; failures are told through `problem`.
    rcContext ctx(false);
    Heightfield solid = rasterise(ctx, recipe, cfg, geometry, problem);
    if (!solid) return {};
    CompactHeightfield chf = regions(ctx, cfg, *solid, problem);
    if (!chf) return {};
    // The compact heightfield holds its own data, so the solid one is freed before the polygon
    // steps need memory.
    solid.reset();
    Polygons polys;
    if (!polygons(ctx, cfg, *chf, polys, problem)) return {};
    // Erosion and the region limits can remove all the floor, which counts as nothing walkable and
    // not as a failure.
    if (polys.mesh->npolys == 0) return {};
    return packTile(settings, cfg, polys, problem);
}

}  // namespace dm
