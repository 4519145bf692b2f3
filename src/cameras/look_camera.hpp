// LookCamera: a debug view turned by the mouse while the right button is held; the
// key U lifts it high above the scene.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class LookCamera : public Component {
public:
    float speedNormal = 10;  // not read
    float speedFast = 50;    // not read
    float mouseSensitivityX = 5;
    float mouseSensitivityY = 5;
    // Accumulated pitch, degrees.
    float rotY = 0;

    void start() override;
    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
