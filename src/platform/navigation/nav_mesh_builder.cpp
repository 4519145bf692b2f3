// Recast's build of a single-tile navigation mesh from collider triangles, with each
// collider rasterised as a solid so that walls cut the floor through their whole footprint.
#include "platform/navigation/nav_mesh_builder.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace dm {

void NavGeometry::add(const std::vector<Vec3>& colliderVertices, const std::vector<int>& colliderIndices,
                      bool isWalkable) {
    if (colliderIndices.size() % 3 != 0) throw std::logic_error("collider triangles must come as index triples");
    const int base = vertexCount();
    const int count = static_cast<int>(colliderVertices.size());
    for (Vec3 v : colliderVertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
    Part part{static_cast<int>(triangles.size() / 3), static_cast<int>(colliderIndices.size() / 3), isWalkable};
    for (int i : colliderIndices) {
        if (i < 0 || i >= count) throw std::logic_error("collider triangle index out of range");
        triangles.push_back(base + i);
    }
    if (part.triangleCount > 0) parts.push_back(part);
}

bool NavGeometry::anyWalkable() const {
    return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.walkable; });
}

namespace {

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

// A single tile holds at most this many cells; past it the cell size must grow.
constexpr long kMaxCells = 4096L * 4096L;
constexpr float kMaxEdgeLength = 12.0f;
constexpr int kMinRegionSide = 4;
constexpr int kMergeRegionSide = 20;
constexpr unsigned short kWalkFlag = 1;

// How a triangle faces. Spans of one collider that merge keep the larger code, so a
// top wins over the sides and underside it meets in the same cell.
enum Face : unsigned char { Underside = 1, Side = 2, Top = 3, WalkableTop = 4 };

unsigned char faceOf(const float* a, const float* b, const float* c, bool walkable, float minUpY) {
    const Vec3 pa{a[0], a[1], a[2]};
    const Vec3 n = glm::cross(Vec3{b[0], b[1], b[2]} - pa, Vec3{c[0], c[1], c[2]} - pa);
    const float length = glm::length(n);
    if (length <= 0) return Side;
    const float up = n.y / length;
    constexpr float kLevel = 1e-3f;
    if (up > kLevel) return walkable && up >= minUpY ? WalkableTop : Top;
    return up < -kLevel ? Underside : Side;
}

std::string checkSettings(const NavigationSettings& s) {
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return "navigation cellSize and cellHeight must be above 0";
    if (!(s.agentHeight > 0) || !(s.agentRadius >= 0) || !(s.stepHeight >= 0))
        return "navigation agentHeight must be above 0, agentRadius and stepHeight at least 0";
    if (!(s.maxSlope >= 0 && s.maxSlope < 90)) return "navigation maxSlope must be at least 0 and below 90 degrees";
    return {};
}

rcConfig configFor(const NavGeometry& g, const NavigationSettings& s) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = kMinRegionSide * kMinRegionSide;
    cfg.mergeRegionArea = kMergeRegionSide * kMergeRegionSide;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(g.vertices.data(), g.vertexCount(), cfg.bmin, cfg.bmax);
    // Span tops round up to whole cells, and a surface a whole number of cells above the
    // grid's base lands a hair over the count and rounds a full cell up; a base just short
    // of a cell lower makes those surfaces round up by a hundredth of a cell.
    cfg.bmin[1] -= 0.99f * cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Fills one collider's inside into the scene's heightfield. Walking up a column, an
// underside opens the solid and the next top closes it; an open mesh (a lone floor
// plane, a room seen from inside) adds only its faces.
class SolidRasteriser {
public:
    SolidRasteriser(rcContext& ctx, const rcConfig& cfg, rcHeightfield& scene)
        : ctx_(ctx), cfg_(cfg), scene_(scene), minUpY_(std::cos(glm::radians(cfg.walkableSlopeAngle))) {}

    bool add(const NavGeometry& g, const NavGeometry::Part& part) {
        int x0, z0, x1, z1;
        footprint(g, part, x0, z0, x1, z1);
        const float bmin[3] = {cfg_.bmin[0] + x0 * cfg_.cs, cfg_.bmin[1], cfg_.bmin[2] + z0 * cfg_.cs};
        const float bmax[3] = {cfg_.bmin[0] + (x1 + 1) * cfg_.cs, cfg_.bmax[1], cfg_.bmin[2] + (z1 + 1) * cfg_.cs};
        Heightfield local(rcAllocHeightfield());
        if (!local || !rcCreateHeightfield(&ctx_, *local, x1 - x0 + 1, z1 - z0 + 1, bmin, bmax, cfg_.cs, cfg_.ch))
            return false;
        const int* tris = g.triangles.data() + 3 * part.firstTriangle;
        faces_.resize(static_cast<std::size_t>(part.triangleCount));
        for (int t = 0; t < part.triangleCount; ++t) {
            const float* v = g.vertices.data();
            faces_[static_cast<std::size_t>(t)] =
                faceOf(v + 3 * tris[3 * t], v + 3 * tris[3 * t + 1], v + 3 * tris[3 * t + 2], part.walkable, minUpY_);
        }
        if (!rcRasterizeTriangles(&ctx_, g.vertices.data(), g.vertexCount(), tris, faces_.data(), part.triangleCount,
                                  *local, 0))
            return false;
        return emitColumns(*local, x0, z0);
    }

private:
    void footprint(const NavGeometry& g, const NavGeometry::Part& part, int& x0, int& z0, int& x1, int& z1) const {
        float lo[2] = {cfg_.bmax[0], cfg_.bmax[2]}, hi[2] = {cfg_.bmin[0], cfg_.bmin[2]};
        for (int i = 3 * part.firstTriangle; i < 3 * (part.firstTriangle + part.triangleCount); ++i) {
            const float* v = g.vertices.data() + 3 * g.triangles[static_cast<std::size_t>(i)];
            lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
        }
        auto cell = [&](float at, float origin, int count) {
            return std::clamp(static_cast<int>(std::floor((at - origin) / cfg_.cs)), 0, count - 1);
        };
        x0 = cell(lo[0], cfg_.bmin[0], cfg_.width), x1 = cell(hi[0], cfg_.bmin[0], cfg_.width);
        z0 = cell(lo[1], cfg_.bmin[2], cfg_.height), z1 = cell(hi[1], cfg_.bmin[2], cfg_.height);
    }

    bool emitColumns(const rcHeightfield& local, int x0, int z0) {
        for (int z = 0; z < local.height; ++z)
            for (int x = 0; x < local.width; ++x)
                if (!emitColumn(local.spans[x + z * local.width], x0 + x, z0 + z)) return false;
        return true;
    }

    bool emitColumn(const rcSpan* span, int x, int z) {
        bool inside = false;
        unsigned short from = 0, reached = 0;
        for (; span; span = span->next) {
            reached = static_cast<unsigned short>(span->smax);
            if (span->area == Underside || (span->area == Side && inside)) {
                if (!inside) from = static_cast<unsigned short>(span->smin);
                inside = true;
                continue;
            }
            const unsigned char area = span->area == WalkableTop ? RC_WALKABLE_AREA : RC_NULL_AREA;
            if (!emit(x, z, inside ? from : static_cast<unsigned short>(span->smin), reached, area)) return false;
            inside = false;
        }
        return !inside || emit(x, z, from, reached, RC_NULL_AREA);
    }

    bool emit(int x, int z, unsigned short smin, unsigned short smax, unsigned char area) {
        return rcAddSpan(&ctx_, scene_, x, z, smin, smax, area, cfg_.walkableClimb);
    }

    rcContext& ctx_;
    const rcConfig& cfg_;
    rcHeightfield& scene_;
    float minUpY_;
    std::vector<unsigned char> faces_;
};

// Recast merges a span into a higher one and keeps the walkable area when the tops
// are within a step, whichever came first; so floors go in before the obstacles on them.
Heightfield rasterise(rcContext& ctx, const rcConfig& cfg, const NavGeometry& g, std::string& problem) {
    Heightfield solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        problem = "out of memory for the navigation heightfield";
        return nullptr;
    }
    SolidRasteriser raster(ctx, cfg, *solid);
    for (bool walkable : {true, false})
        for (const NavGeometry::Part& part : g.parts)
            if (part.walkable == walkable && !raster.add(g, part)) {
                problem = "could not rasterise the scene's colliders";
                return nullptr;
            }
    return solid;
}

CompactHeightfield regions(rcContext& ctx, const rcConfig& cfg, rcHeightfield& solid, std::string& problem) {
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, solid);
    CompactHeightfield chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        problem = "could not partition the walkable area";
        return nullptr;
    }
    return chf;
}

struct Polygons {
    PolyMesh mesh{rcAllocPolyMesh()};
    PolyMeshDetail detail{rcAllocPolyMeshDetail()};
};

bool polygons(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, Polygons& out, std::string& problem) {
    ContourSet contours(rcAllocContourSet());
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
    for (int i = 0; i < mesh.npolys; ++i) mesh.flags[i] = mesh.areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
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
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.stepHeight;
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
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    return tile;
}

}  // namespace

std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavigationSettings& settings,
                                      std::string& problem) {
    const std::vector<unsigned char> tile = buildNavTile(geometry, settings, problem);
    return tile.empty() ? nullptr : NavMesh::fromTile(tile, problem);
}

std::vector<unsigned char> buildNavTile(const NavGeometry& geometry, const NavigationSettings& settings,
                                        std::string& problem) {
    if (!geometry.anyWalkable()) return {};
    if (problem = checkSettings(settings); !problem.empty()) return {};
    const rcConfig cfg = configFor(geometry, settings);
    if (static_cast<long>(cfg.width) * cfg.height > kMaxCells) {
        problem = "the walkable geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                  " cells, more than one tile holds; raise navigation cellSize";
        return {};
    }
    rcContext ctx(false);
    Heightfield solid = rasterise(ctx, cfg, geometry, problem);
    if (!solid) return {};
    CompactHeightfield chf = regions(ctx, cfg, *solid, problem);
    if (!chf) return {};
    solid.reset();
    Polygons polys;
    if (!polygons(ctx, cfg, *chf, polys, problem)) return {};
    if (polys.mesh->npolys == 0) return {};
    return packTile(settings, cfg, polys, problem);
}

}  // namespace dm
