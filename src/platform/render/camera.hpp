// A camera: the projection the eye textures are drawn with, and the rays that
// screen positions (the gaze pointer) cast into the scene.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <string>

namespace dm {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The first active, enabled camera on an object tagged "MainCamera", in scene
    // order; null when there is none.
    static Camera* main(const World& world);

    // The ray from the camera's position through a pixel of a width x height screen.
    // Pixel (0, 0) is the bottom-left corner and (width / 2, height / 2) the centre,
    // which lies on the camera's forward axis. Pixels are continuous coordinates.
    Ray screenPointToRay(Vec2 pixel, int width, int height) const;

    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
