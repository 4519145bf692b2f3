// LinkToAppStore: the store page link.
#include "menus/link_to_app_store.hpp"

#include "menus/outside_links.hpp"

namespace dm {

void LinkToAppStore::RedirectAppStore() { openStorePage(world(), "LinkToAppStore"); }

}  // namespace dm
