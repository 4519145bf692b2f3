// Scene light fields.
#include "platform/render/scene_lighting.hpp"

#include "platform/content/fields.hpp"

namespace dm {

// Exposes the light's values to content by name, and checks them in validate, which returns a
// message for the first bad value or an empty string.
void SceneLighting::describe(Fields& f) {
    f.field("sunDirection", light.sunDirection);
    f.field("sunColor", light.sunColor);
    f.field("sunIntensity", light.sunIntensity);
    f.field("skyAmbient", light.skyAmbient);
    f.field("groundAmbient", light.groundAmbient);
    f.field("skyZenith", light.skyZenith);
    f.field("skyHorizon", light.skyHorizon);
    f.field("fogStart", light.fogStart);
    f.field("fogEnd", light.fogEnd);
    f.field("shadowDistance", light.shadowDistance);
}

std::string SceneLighting::validate() const {
    // A vector this short gives no usable direction, and normalising it would divide by almost
    // zero.
    if (glm::length(light.sunDirection) < 1e-6f) return "sunDirection must not be zero";
    // The negated comparisons also refuse NaN, for which every ordering test is false. Equal
    // distances, such as 10 and 10, are refused as well.
    if (!(light.fogStart >= 0) || !(light.fogEnd > light.fogStart)) return "fogEnd must lie beyond fogStart, both from 0";
    if (!(light.shadowDistance > 0)) return "shadowDistance must be positive";
    return {};
}

}  // namespace dm
