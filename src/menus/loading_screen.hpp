// A loading screen that returns to the menu after a moment and undoes any freeze.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class Loading : public Component {
public:
    void start() override;
    // Requests the menu, then sets the time scale back to 1.
    void Loadscene();
};

}  // namespace dm
