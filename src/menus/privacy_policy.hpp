// The menu's privacy-policy button.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class PrivacyPolicy : public Component {
public:
    // Opens the maker's "/privacy/" page in the browser.
    void linkPrivacyPolicy();
};

}  // namespace dm
