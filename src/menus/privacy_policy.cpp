// PrivacyPolicy: the privacy page link.
#include "menus/privacy_policy.hpp"

#include "menus/outside_links.hpp"

namespace dm {

void PrivacyPolicy::linkPrivacyPolicy() { openSitePage(world(), "/privacy/", "PrivacyPolicy"); }

}  // namespace dm
