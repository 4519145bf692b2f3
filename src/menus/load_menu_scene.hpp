// Opens the menu as soon as it comes into existence (the launch scene).
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class LoadMenuScene : public Component {
public:
    void awake() override;
};

}  // namespace dm
