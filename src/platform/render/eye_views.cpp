// Eye poses and projections, and the frustum planes culling uses.
#include "platform/render/eye_views.hpp"

#include "platform/core/transform.hpp"
#include "platform/render/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
namespace dm {

// Turns a camera pose into view and projection matrices with six frustum planes, and tests spheres
// against those planes. The planes get unit normals when a view is made, which lets the sphere
// test compare a plane distance with the radius directly. The test errs towards visible: a sphere
// near a frustum corner can pass while lying outside.
bool EyeView::sees(Vec3 c, float r) const {
    for (const glm::vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

EyeView makeEyeView(Vec3 position, Quat rotation, float fieldOfView, float aspect, float nearClip, float farClip) {
    // The world is left-handed (+Z ahead), so the projection is too: no mirroring.
    return makeEyeView(position, rotation, glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip));
}

EyeView makeEyeView(Vec3 position, Quat rotation, const Mat4& projection) {
    EyeView v;
    v.position = position;
    // The inverse of the camera's pose: bring the eye to the origin first, then undo its rotation.
    v.view = glm::mat4_cast(glm::inverse(rotation)) * glm::translate(Mat4(1), -position);
    v.projection = projection;
    v.viewProjection = v.projection * v.view;
    // Gribb and Hartmann: each plane is the last row of the matrix plus or minus another.
    const Mat4& m = v.viewProjection;
    // glm stores columns first, so a row takes one element from each column.
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    glm::vec4 r3 = row(3);
    for (int i = 0; i < 3; ++i) {
        v.planes[2 * i] = r3 + row(i);
        v.planes[2 * i + 1] = r3 - row(i);
    }
    for (glm::vec4& p : v.planes) p /= glm::length(Vec3(p));
    return v;
}

std::vector<EyeView> eyeViews(const Camera& camera, const ViewConfig& config) {
    const Transform& t = camera.transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    if (!config.headsetEyes.empty()) {
        std::vector<EyeView> eyes;
        for (const HeadsetEye& eye : config.headsetEyes) eyes.push_back(makeEyeView(pos + rot * eye.offset, rot, eye.projection));
        return eyes;
    }
    if (config.mode == ViewMode::Mono) {
        float aspect = static_cast<float>(config.windowWidth) / static_cast<float>(std::max(1, config.windowHeight));
        return {makeEyeView(pos, rot, config.stereo.monoFieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane)};
    }
    float aspect = static_cast<float>(config.eyeWidth) / static_cast<float>(std::max(1, config.eyeHeight));
    // Each eye moves half the distance: an ipd of 0.064 puts them 0.032 left and right of the
    // camera.
    Vec3 half = t.right() * (config.stereo.ipd * 0.5f);
    return {makeEyeView(pos - half, rot, camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane),
            makeEyeView(pos + half, rot, camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane)};
}

}  // namespace dm
