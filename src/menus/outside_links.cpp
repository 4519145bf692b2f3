// Building and opening the outside addresses.
#include "menus/outside_links.hpp"

#include "platform/core/world.hpp"
#include "platform/links/links.hpp"

namespace dm {

namespace {

// Builds two outside links from entries of the world's settings and hands them to openLink. Both
// openers ask addressSetting first and stop when it gives null, so a false result covers a missing
// setting as well as a link that did not open.
constexpr std::string_view kStoreLink = "market://details?id=";

// An absent or empty setting is a content mistake: said, and nothing is opened.
const std::string* addressSetting(World& world, std::string_view key, std::string_view caller) {
    const auto& addresses = world.settings().addresses;
    auto it = addresses.find(key);
    if (it != addresses.end() && !it->second.empty()) return &it->second;
    world.log(std::string(caller) + ": the settings give no \"" + std::string(key) + "\" address");
    return nullptr;
}

}  // namespace

// Slashes at the end of the site are dropped first: "a//" with "b" or "/b" gives "a/b", and an
// empty path adds no slash.
std::string sitePage(std::string_view site, std::string_view path) {
    while (!site.empty() && site.back() == '/') site.remove_suffix(1);
    std::string page(site);
    if (!path.empty() && path.front() != '/') page += '/';
    return page += path;
}

bool openSitePage(World& world, std::string_view path, std::string_view caller) {
    const std::string* site = addressSetting(world, "site", caller);
    return site && openLink(world, sitePage(*site, path));
}

bool openStorePage(World& world, std::string_view caller) {
    const std::string* package = addressSetting(world, "package", caller);
    return package && openLink(world, std::string(kStoreLink) + *package);
}

}  // namespace dm
