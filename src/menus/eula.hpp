// The menu's licence-agreement button.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class EULA : public Component {
public:
    // Opens the maker's "/eula/" page in the browser.
    void OpenEula();
};

}  // namespace dm
