// The browser build has no Recast of its own: its navigation tiles are baked by the
// desktop build for the shipped scenes and packed with the content (scripts/web), and
// the navigation cache finds them by the geometry's key. Geometry that was not baked
// (a changed scene) gets no mesh, and says so.
#include "platform/navigation/nav_mesh_builder.hpp"

namespace dm {

std::vector<unsigned char> buildNavTile(const NavGeometry& geometry, const NavigationSettings&, std::string& problem) {
    if (geometry.anyWalkable()) problem = "no navigation tile was baked for this scene's geometry";
    return {};
}

std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry& geometry, const NavigationSettings& settings,
                                      std::string& problem) {
    buildNavTile(geometry, settings, problem);
    return nullptr;
}

}  // namespace dm
