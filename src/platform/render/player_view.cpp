// playerView: each chosen setting replaces one part of the view.
#include "platform/render/player_view.hpp"

#include <algorithm>
#include <cmath>

namespace dm {

// Starts from a copy of the base view and overwrites a field only when the player chose its
// setting, so the rest keeps the base value. The vignette works apart from this: it holds one
// running value, which each update moves toward a target by a step bounded by the elapsed time.
ViewConfig playerView(const ViewConfig& base, const PlayerSettings& settings, bool modeFromCommandLine) {
    ViewConfig view = base;
    const PlayerSettingValues& v = settings.values();
    if (settings.chosen("view.mode") && !modeFromCommandLine) view.mode = v.viewMode == 1 ? ViewMode::Mono : ViewMode::Stereo;
    if (settings.chosen("view.ipd")) view.stereo.ipd = v.ipd / 1000;
    if (settings.chosen("view.distortionK1")) view.stereo.k1 = v.distortionK1;
    if (settings.chosen("view.distortionK2")) view.stereo.k2 = v.distortionK2;
    // Comes after the two coefficient lines and asks for no choice, so switching the correction
    // off wins over both.
    if (!v.lensDistortion) view.stereo.k1 = view.stereo.k2 = 0;
    if (settings.chosen("view.monoFov")) view.stereo.monoFieldOfView = v.monoFov;
    return view;
}

float ComfortVignette::update(float strength, float moving, float dt) {
    const float target = strength * std::clamp(moving, 0.0f, 1.0f);
    const float step = kEasePerSecond * dt;
    // The min and max stop at the target: with dt 0.1 the step is 0.4, so 0.8 on its way to 1 ends
    // at 1.
    value_ = value_ < target ? std::min(target, value_ + step) : std::max(target, value_ - step);
    return value_;
}

}  // namespace dm
