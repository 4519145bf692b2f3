// Graphic colour and the ray/rectangle test the event system hits graphics with.
#include "platform/ui/graphic.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/render/camera.hpp"

#include <cmath>

namespace dm {

namespace {
constexpr float kParallel = 1e-6f;
}

Color Graphic::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

Vec3 Graphic::normal() const { return transform().forward(); }

std::optional<float> Graphic::intersect(const Ray& ray) const {
    const Transform& t = transform();
    Vec3 pivot = t.position();
    Vec3 n = t.forward();
    float facing = glm::dot(n, ray.direction);
    if (std::fabs(facing) < kParallel) return std::nullopt;
    float distance = glm::dot(n, pivot - ray.origin) / facing;
    if (!(distance > 0)) return std::nullopt;
    // The hit in the rectangle's own axes, still in world units: compare against
    // the half extents grown by the world scale.
    Vec3 local = glm::inverse(t.rotation()) * (ray.point(distance) - pivot);
    Vec3 scale = t.lossyScale();
    float halfWidth = width * 0.5f * std::fabs(scale.x);
    float halfHeight = height * 0.5f * std::fabs(scale.y);
    if (halfWidth <= 0 || halfHeight <= 0) return std::nullopt;
    if (std::fabs(local.x) > halfWidth || std::fabs(local.y) > halfHeight) return std::nullopt;
    return distance;
}

void Graphic::describe(Fields& f) {
    f.field("color", color);
    f.field("raycastTarget", raycastTarget);
    f.field("width", width);
    f.field("height", height);
}

std::string Graphic::validate() const {
    if (!(width >= 0) || !(height >= 0)) return "width and height must not be negative";
    return {};
}

}  // namespace dm
