// The menu's credits button.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class LoadCredits : public Component {
public:
    void LoadCreditsSCene();
};

}  // namespace dm
