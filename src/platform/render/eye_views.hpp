// The views a frame is drawn from: two eyes apart by the interpupillary distance
// for the stereo viewer, or one flat view of the whole window.
#pragma once

#include "platform/core/settings.hpp"
#include "platform/render/draw_list.hpp"

#include <vector>

namespace dm {

class Camera;

enum class ViewMode { Stereo, Mono };

struct ViewConfig {
    ViewMode mode = ViewMode::Stereo;
    int windowWidth = 1280;
    int windowHeight = 720;
    // The size of each eye's texture (stereo), as the settings name it.
    int eyeWidth = 1440;
    int eyeHeight = 1600;
    StereoSettings stereo;
    // 0..1: how much the edge of the view is darkened (the player's comfort vignette).
    float vignette = 0;
};

// A view from a pose, looking along its +Z, with a vertical field of view in degrees.
EyeView makeEyeView(Vec3 position, Quat rotation, float fieldOfView, float aspect, float nearClip, float farClip);

// Stereo: left then right eye, each the camera's projection at the eye texture's
// aspect; mono: the flat view's field of view at the window's aspect.
std::vector<EyeView> eyeViews(const Camera& camera, const ViewConfig& config);

}  // namespace dm
