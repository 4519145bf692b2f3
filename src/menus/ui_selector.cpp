// UIselector: yaw and pitch gathered from "Mouse X" and "Mouse Y".
#include "menus/ui_selector.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/world.hpp"

namespace dm {

void UIselector::update() {
    yaw += speedH * input().getAxis("Mouse X");
    pitch -= speedV * input().getAxis("Mouse Y");
    transform().setEulerAngles({pitch, yaw, 0});
}

void UIselector::describe(Fields& f) {
    f.field("speedH", speedH);
    f.field("speedV", speedV);
}

}  // namespace dm
