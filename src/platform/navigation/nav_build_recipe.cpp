// The navigation build's own decisions, in plain numbers, shared by the desktop's Recast
// and the browser's.
#include "platform/navigation/nav_build_recipe.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace dm {

namespace {

// A single tile holds at most this many cells; past it the cell size must grow.
constexpr long kMaxCells = 4096L * 4096L;
constexpr float kMaxEdgeLength = 12.0f;
constexpr int kMinRegionSide = 4;
constexpr int kMergeRegionSide = 20;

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

// The cell span a triangle with these lowest and highest corners gets, computed the way
// Recast's rasteriser does it in floats: heights relative to the grid's base, a bottom
// above the grid dropped, a top above it clamped, and at least one cell tall.
bool rasterisedCells(const NavBuildConfig& c, float low, float high, int& cellMin, int& cellMax) {
    const float by = c.bmax[1] - c.bmin[1];
    const float inverse = 1.0f / c.ch;
    float spanMin = low - c.bmin[1], spanMax = high - c.bmin[1];
    if (spanMax < 0.0f || spanMin > by) return false;
    spanMin = std::max(spanMin, 0.0f);
    spanMax = std::min(spanMax, by);
    cellMin = static_cast<int>(std::floor(spanMin * inverse));
    cellMax = std::max(static_cast<int>(std::ceil(spanMax * inverse)), cellMin + 1);
    return true;
}

// Heights to try for a corner inside `cell`: its middle first, then nearer its edges, and
// the grid's top, where a span may start within a hair of the bounds.
std::vector<float> heightsIn(const NavBuildConfig& c, int cell) {
    std::vector<float> out;
    for (float f : {0.5f, 0.25f, 0.75f, 0.1f, 0.9f, 0.0f, 1.0f}) out.push_back(c.bmin[1] + (cell + f) * c.ch);
    out.push_back(c.bmax[1]);
    out.push_back(std::nextafter(c.bmax[1], c.bmin[1]));
    return out;
}

}  // namespace

std::string checkNavSettings(const NavigationSettings& s) {
    if (!(s.cellSize > 0) || !(s.cellHeight > 0)) return "navigation cellSize and cellHeight must be above 0";
    if (!(s.agentHeight > 0) || !(s.agentRadius >= 0) || !(s.stepHeight >= 0))
        return "navigation agentHeight must be above 0, agentRadius and stepHeight at least 0";
    if (!(s.maxSlope >= 0 && s.maxSlope < 90)) return "navigation maxSlope must be at least 0 and below 90 degrees";
    return {};
}

NavBuildConfig navBuildConfig(const NavGeometry& g, const NavigationSettings& s) {
    NavBuildConfig cfg;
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
    cfg.maxVertsPerPoly = kNavVertsPerPolygon;
    cfg.detailSampleDist = s.cellSize * 6;
    cfg.detailSampleMaxError = s.cellHeight;
    // The bounds of every vertex, as rcCalcBounds takes them.
    const float* v = g.vertices.data();
    for (int axis = 0; axis < 3; ++axis) cfg.bmin[axis] = cfg.bmax[axis] = g.vertices.empty() ? 0 : v[axis];
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        cfg.bmin[i % 3] = std::min(cfg.bmin[i % 3], v[i]);
        cfg.bmax[i % 3] = std::max(cfg.bmax[i % 3], v[i]);
    }
    // Span tops round up to whole cells, and a surface a whole number of cells above the
    // grid's base lands a hair over the count and rounds a full cell up; a base just short
    // of a cell lower makes those surfaces round up by a hundredth of a cell.
    cfg.bmin[1] -= 0.99f * cfg.ch;
    // The grid's size as rcCalcGridSize rounds it.
    cfg.width = static_cast<int>((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs + 0.5f);
    cfg.height = static_cast<int>((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs + 0.5f);
    return cfg;
}

std::string navGridProblem(const NavBuildConfig& cfg) {
    if (static_cast<long>(cfg.width) * cfg.height <= kMaxCells) return {};
    return "the walkable geometry spans " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
           " cells, more than one tile holds; raise navigation cellSize";
}

std::vector<const NavGeometry::Part*> navRasterOrder(const NavGeometry& g) {
    std::vector<const NavGeometry::Part*> order;
    for (bool walkable : {true, false})
        for (const NavGeometry::Part& part : g.parts)
            if (part.walkable == walkable) order.push_back(&part);
    return order;
}

NavFootprint navFootprint(const NavGeometry& g, const NavGeometry::Part& part, const NavBuildConfig& cfg) {
    float lo[2] = {cfg.bmax[0], cfg.bmax[2]}, hi[2] = {cfg.bmin[0], cfg.bmin[2]};
    for (int i = 3 * part.firstTriangle; i < 3 * (part.firstTriangle + part.triangleCount); ++i) {
        const float* v = g.vertices.data() + 3 * g.triangles[static_cast<std::size_t>(i)];
        lo[0] = std::min(lo[0], v[0]), hi[0] = std::max(hi[0], v[0]);
        lo[1] = std::min(lo[1], v[2]), hi[1] = std::max(hi[1], v[2]);
    }
    auto cell = [&](float at, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((at - origin) / cfg.cs)), 0, count - 1);
    };
    NavFootprint f;
    f.x0 = cell(lo[0], cfg.bmin[0], cfg.width), f.x1 = cell(hi[0], cfg.bmin[0], cfg.width);
    f.z0 = cell(lo[1], cfg.bmin[2], cfg.height), f.z1 = cell(hi[1], cfg.bmin[2], cfg.height);
    const float bmin[3] = {cfg.bmin[0] + f.x0 * cfg.cs, cfg.bmin[1], cfg.bmin[2] + f.z0 * cfg.cs};
    const float bmax[3] = {cfg.bmin[0] + (f.x1 + 1) * cfg.cs, cfg.bmax[1], cfg.bmin[2] + (f.z1 + 1) * cfg.cs};
    std::copy(bmin, bmin + 3, f.bmin);
    std::copy(bmax, bmax + 3, f.bmax);
    return f;
}

std::vector<unsigned char> navFaces(const NavGeometry& g, const NavGeometry::Part& part, const NavBuildConfig& cfg) {
    const float minUpY = std::cos(glm::radians(cfg.walkableSlopeAngle));
    const int* tris = g.triangles.data() + 3 * part.firstTriangle;
    const float* v = g.vertices.data();
    std::vector<unsigned char> faces(static_cast<std::size_t>(part.triangleCount));
    for (int t = 0; t < part.triangleCount; ++t)
        faces[static_cast<std::size_t>(t)] =
            faceOf(v + 3 * tris[3 * t], v + 3 * tris[3 * t + 1], v + 3 * tris[3 * t + 2], part.walkable, minUpY);
    return faces;
}

void NavSolidColumn::add(unsigned short smin, unsigned short smax, unsigned char face) {
    reached_ = smax;
    if (face == Underside || (face == Side && inside_)) {
        if (!inside_) from_ = smin;
        inside_ = true;
        return;
    }
    emit(inside_ ? from_ : smin, reached_, face == WalkableTop ? kNavWalkableArea : kNavNullArea);
    inside_ = false;
}

void NavSolidColumn::finish() {
    if (inside_) emit(from_, reached_, kNavNullArea);
    inside_ = false;
}

bool navSpanTriangle(const NavBuildConfig& c, const NavSpan& span, float corners[9]) {
    for (float low : heightsIn(c, span.smin)) {
        std::vector<float> highs = heightsIn(c, span.smax - 1);
        highs.push_back(low);
        for (float high : highs) {
            int cellMin = 0, cellMax = 0;
            if (high < low || !rasterisedCells(c, low, high, cellMin, cellMax)) continue;
            if (cellMin != span.smin || cellMax != span.smax) continue;
            // Well inside the cell, so that clipping to its row and column keeps every corner.
            const float x0 = c.bmin[0] + (span.x + 0.25f) * c.cs, x1 = c.bmin[0] + (span.x + 0.75f) * c.cs;
            const float z0 = c.bmin[2] + (span.z + 0.25f) * c.cs, z1 = c.bmin[2] + (span.z + 0.75f) * c.cs;
            const float out[9] = {x0, low, z0, x1, high, z0, x0, high, z1};
            std::copy(out, out + 9, corners);
            return true;
        }
    }
    return false;
}

}  // namespace dm
