// The outside pages the menu's link buttons open: addresses built from the
// settings' "site" and "package", handed to the engine's link facility.
#pragma once

#include <string>
#include <string_view>

namespace dm {

class World;

// Opens the maker's site with `path` appended ("/eula/"); `caller` names the
// component in the log line when the settings give no site.
bool openSitePage(World& world, std::string_view path, std::string_view caller);
// Opens the game's page in the app store, by the package identifier.
bool openStorePage(World& world, std::string_view caller);

// The site and the path joined by exactly one slash.
std::string sitePage(std::string_view site, std::string_view path);

}  // namespace dm
