// Everything a navigation build decides apart from Recast's own calls: the grid and
// filter numbers taken from the settings, how each triangle faces, where each collider
// lies on the grid, and the walk up a column that makes a collider solid. The desktop
// builder runs it with Recast linked in; the browser's runs Recast through its npm
// bindings (web/navigation_library.js). Both build from the same numbers this way.
#pragma once

#include "platform/core/settings.hpp"
#include "platform/navigation/nav_mesh_builder.hpp"

#include <string>
#include <vector>

namespace dm {

// Recast's configuration, in plain numbers (rcConfig's fields of the same names).
struct NavBuildConfig {
    float cs = 0, ch = 0, walkableSlopeAngle = 0;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0, maxEdgeLen = 0;
    float maxSimplificationError = 0;
    int minRegionArea = 0, mergeRegionArea = 0, maxVertsPerPoly = 0;
    float detailSampleDist = 0, detailSampleMaxError = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int width = 0, height = 0;
};

// Detour's polygons have at most this many corners (DT_VERTS_PER_POLYGON).
constexpr int kNavVertsPerPolygon = 6;
// Recast's area ids: nothing, and the one walkable area.
constexpr unsigned char kNavNullArea = 0;
constexpr unsigned char kNavWalkableArea = 63;
// The flag every walkable polygon carries, which the agents' filter includes.
constexpr unsigned short kNavWalkFlag = 1;

// Empty when the settings can make a mesh, otherwise what is wrong with them.
std::string checkNavSettings(const NavigationSettings& settings);
NavBuildConfig navBuildConfig(const NavGeometry& geometry, const NavigationSettings& settings);
// Empty when the grid fits one tile, otherwise the problem to report.
std::string navGridProblem(const NavBuildConfig& config);

// Colliders in the order they are rasterised: Recast merges a span into a higher one and
// keeps the walkable area when the tops are within a step, whichever came first; so
// floors go in before the obstacles on them.
std::vector<const NavGeometry::Part*> navRasterOrder(const NavGeometry& geometry);

// The cells a collider covers, and the bounds of a heightfield of just those cells.
struct NavFootprint {
    int x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int width() const { return x1 - x0 + 1; }
    int height() const { return z1 - z0 + 1; }
};
NavFootprint navFootprint(const NavGeometry& geometry, const NavGeometry::Part& part, const NavBuildConfig& config);

// How a triangle faces, as the area a collider's own heightfield is rasterised with.
// Spans of one collider that merge keep the larger code, so a top wins over the sides
// and underside it meets in the same cell.
enum NavFace : unsigned char { Underside = 1, Side = 2, Top = 3, WalkableTop = 4 };
// One code per triangle of the part, in its order.
std::vector<unsigned char> navFaces(const NavGeometry& geometry, const NavGeometry::Part& part,
                                    const NavBuildConfig& config);

// A span of the scene's heightfield, in cells.
struct NavSpan {
    int x = 0, z = 0;
    unsigned short smin = 0, smax = 0;
    unsigned char area = 0;
};

// Fills one collider's inside, one column of its own heightfield at a time. Walking up a
// column, an underside opens the solid and the next top closes it; an open mesh (a lone
// floor plane, a room seen from inside) adds only its faces. Spans come bottom-up; what
// goes into the scene is appended to `out` at the scene's cell (x, z).
class NavSolidColumn {
public:
    NavSolidColumn(int x, int z, std::vector<NavSpan>& out) : x_(x), z_(z), out_(out) {}
    void add(unsigned short smin, unsigned short smax, unsigned char face);
    void finish();

private:
    void emit(unsigned short smin, unsigned short smax, unsigned char area) {
        out_.push_back({x_, z_, smin, smax, area});
    }
    int x_, z_;
    std::vector<NavSpan>& out_;
    bool inside_ = false;
    unsigned short from_ = 0, reached_ = 0;
};

// A small triangle inside the span's cell whose rasterisation lays down exactly that
// span: the way to add a span where Recast offers only triangle rasterisation (its
// browser bindings). Nine floats, three corners; false when no height of a float lands
// on the span's cells (never for spans a heightfield of this grid can hold).
bool navSpanTriangle(const NavBuildConfig& config, const NavSpan& span, float corners[9]);

}  // namespace dm
