// EULA: the licence page link.
#include "menus/eula.hpp"

#include "menus/outside_links.hpp"

namespace dm {

void EULA::OpenEula() { openSitePage(world(), "/eula/", "EULA"); }

}  // namespace dm
