// The browser's Recast offers only triangle rasterisation, so the builder lays each solid
// span down as a small triangle; that must give the very heightfield rcAddSpan gives,
// merges included, or the browser's meshes drift from the desktop's.
#include "platform/navigation/nav_build_recipe.hpp"

#include <Recast.h>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace dm {
namespace {

struct HeightfieldFree {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
using Heightfield = std::unique_ptr<rcHeightfield, HeightfieldFree>;

Heightfield emptyField(rcContext& ctx, const NavBuildConfig& c) {
    Heightfield h(rcAllocHeightfield());
    EXPECT_TRUE(rcCreateHeightfield(&ctx, *h, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch));
    return h;
}

using Column = std::vector<std::tuple<unsigned, unsigned, unsigned>>;
Column columnOf(const rcHeightfield& h, int x, int z) {
    Column out;
    for (const rcSpan* s = h.spans[x + z * h.width]; s; s = s->next) out.emplace_back(s->smin, s->smax, s->area);
    return out;
}

// A grid whose height is a tenth of a cell over a whole number of cells, so that spans at
// its top cannot be reached from the middle of their cells.
NavBuildConfig gridOf(float top) {
    NavGeometry g;
    g.add({{0, 0, 0}, {2, top, 0}, {0, 0, 2}}, {0, 1, 2}, true);
    return navBuildConfig(g, NavigationSettings{});
}

TEST(NavSpanTriangle, LaysDownTheSpansRcAddSpanDoesMergesIncluded) {
    for (float top : {1.0f, 0.911f, 2.345f}) {
        const NavBuildConfig c = gridOf(top);
        const auto topCell = static_cast<unsigned short>((c.bmax[1] - c.bmin[1]) / c.ch);
        const auto belowTop = static_cast<unsigned short>(topCell - 1);
        const auto aboveTop = static_cast<unsigned short>(topCell + 1);
        // Per column, spans in the order they go in: apart, touching, overlapping,
        // within a step of a walkable top (which merges keep), and at the grid's top.
        const std::vector<std::vector<NavSpan>> columns = {
            {{0, 0, 0, 1, 63}},
            {{1, 0, 2, 5, 63}, {1, 0, 7, 9, 0}},
            {{2, 0, 3, 6, 0}, {2, 0, 6, 8, 63}},
            {{3, 0, 1, 6, 63}, {3, 0, 4, 7, 0}},
            {{4, 0, 0, 9, 63}, {4, 0, 2, 8, 0}, {4, 0, 9, 10, 63}},
            {{5, 1, belowTop, aboveTop, 63}},
            {{6, 1, topCell, aboveTop, 0}},
            {{7, 2, 0, aboveTop, 0}, {7, 2, topCell, aboveTop, 63}},
        };
        rcContext ctx(false);
        Heightfield added = emptyField(ctx, c), drawn = emptyField(ctx, c);
        std::vector<float> corners;
        std::vector<int> indices;
        std::vector<unsigned char> areas;
        for (const auto& column : columns)
            for (const NavSpan& s : column) {
                ASSERT_TRUE(rcAddSpan(&ctx, *added, s.x, s.z, s.smin, s.smax, s.area, 4));
                float tri[9];
                ASSERT_TRUE(navSpanTriangle(c, s, tri)) << "top " << top << " span " << s.smin << ".." << s.smax;
                corners.insert(corners.end(), tri, tri + 9);
                for (int k = 0; k < 3; ++k) indices.push_back(static_cast<int>(indices.size()));
                areas.push_back(s.area);
            }
        ASSERT_TRUE(rcRasterizeTriangles(&ctx, corners.data(), static_cast<int>(corners.size() / 3), indices.data(),
                                         areas.data(), static_cast<int>(areas.size()), *drawn, 4));
        for (int z = 0; z < c.height; ++z)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(columnOf(*drawn, x, z), columnOf(*added, x, z)) << "top " << top << " cell " << x << "," << z;
    }
}

}  // namespace
}  // namespace dm
