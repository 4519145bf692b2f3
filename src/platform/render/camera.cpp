// Camera projection maths and the search for the main camera.
#include "platform/render/camera.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"

#include <cmath>
#include <stdexcept>

namespace dm {

namespace {
// Depth-first in scene order; recursion keeps the search free of allocations,
// which matters because the gaze pointer asks every frame.
Camera* findMain(const SceneObject& o) {
    if (!o.activeInHierarchy() || o.removalPending()) return nullptr;
    if (o.compareTag("MainCamera"))
        for (auto& c : o.components())
            if (auto* cam = dynamic_cast<Camera*>(c.get()); cam && cam->isActiveAndEnabled()) return cam;
    for (auto& child : o.children())
        if (Camera* cam = findMain(*child)) return cam;
    return nullptr;
}
}  // namespace

Camera* Camera::main(const World& world) {
    for (auto& root : world.roots())
        if (Camera* cam = findMain(*root)) return cam;
    return nullptr;
}

Ray Camera::screenPointToRay(Vec2 pixel, int width, int height) const {
    if (width <= 0 || height <= 0)
        throw std::logic_error("Camera::screenPointToRay: screen size must be positive, got " + std::to_string(width) +
                               "x" + std::to_string(height));
    // Map the pixel to -1..1 across the screen, then onto the plane one unit ahead:
    // the vertical half-extent there is tan(fov / 2), the horizontal one that times the aspect.
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float x = (2.0f * pixel.x / static_cast<float>(width) - 1.0f) * tanHalf * aspect;
    float y = (2.0f * pixel.y / static_cast<float>(height) - 1.0f) * tanHalf;
    const Transform& t = transform();
    return {t.position(), glm::normalize(t.rotation() * Vec3{x, y, 1.0f})};
}

void Camera::describe(Fields& f) {
    f.field("fieldOfView", fieldOfView);
    f.field("nearClipPlane", nearClipPlane);
    f.field("farClipPlane", farClipPlane);
}

std::string Camera::validate() const {
    if (!(fieldOfView > 0 && fieldOfView < 180)) return "fieldOfView must lie between 0 and 180 degrees";
    if (!(nearClipPlane > 0)) return "nearClipPlane must be positive";
    if (!(farClipPlane > nearClipPlane)) return "farClipPlane must lie beyond nearClipPlane";
    return {};
}

}  // namespace dm
