// The views a frame is drawn from: two eyes apart by the interpupillary distance
// for the stereo viewer, or one flat view of the whole window.
#pragma once

#include "platform/core/settings.hpp"
#include "platform/render/draw_list.hpp"

#include <vector>

namespace dm {

class Camera;

enum class ViewMode { Stereo, Mono };

// One eye of a headset that places and projects its eyes itself (a WebXR session).
struct HeadsetEye {
    Vec3 offset{};        // from the head, in the head's own frame
    Mat4 projection{1};   // for the game's left-handed view space (+Z ahead)
    int x = 0, y = 0, width = 0, height = 0;  // its viewport in the headset's framebuffer
};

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
    // While a headset draws, its eyes replace the viewer's pair, and each is composed
    // into its viewport of `headsetFramebuffer` as it is: the headset corrects for its
    // own lenses. The window's size is then the framebuffer's.
    std::vector<HeadsetEye> headsetEyes;
    unsigned headsetFramebuffer = 0;
};

// A view from a pose, looking along its +Z, with a vertical field of view in degrees.
EyeView makeEyeView(Vec3 position, Quat rotation, float fieldOfView, float aspect, float nearClip, float farClip);
// The same with a projection given whole (a headset's).
EyeView makeEyeView(Vec3 position, Quat rotation, const Mat4& projection);

// Stereo: left then right eye, each the camera's projection at the eye texture's
// aspect; mono: the flat view's field of view at the window's aspect; a headset:
// its eyes, placed on the camera.
std::vector<EyeView> eyeViews(const Camera& camera, const ViewConfig& config);

}  // namespace dm
