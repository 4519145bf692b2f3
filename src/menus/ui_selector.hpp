// Turns its object with the mouse axes: the menu's look-around on a desktop.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class UIselector : public Component {
public:
    float speedH = 2;
    float speedV = 2;
    float yaw = 0;
    float pitch = 0;

    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
