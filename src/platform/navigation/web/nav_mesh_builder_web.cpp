// placeholder
#include "platform/navigation/nav_mesh_builder.hpp"
namespace dm {
std::unique_ptr<NavMesh> buildNavMesh(const NavGeometry&, const NavigationSettings&, std::string& problem) {
    problem = "no baked navigation mesh";
    return nullptr;
}
}  // namespace dm
