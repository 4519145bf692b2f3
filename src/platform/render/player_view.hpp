// The player's view settings laid over the view the program starts with: stereo
// or mono, eye distance, lens correction, field of view; and the comfort vignette.
#pragma once

#include "platform/render/eye_views.hpp"
#include "platform/settings/player_settings.hpp"

namespace dm {

// `base` is the view of the content's settings and the command line; only what
// the player chose replaces it. A --view given for the run keeps its mode.
ViewConfig playerView(const ViewConfig& base, const PlayerSettings& settings, bool modeFromCommandLine);

// The vignette eases toward the player's strength while the character moves (or
// turns by stick, `turning` 0..1) and away when it stops, so it never flickers.
class ComfortVignette {
public:
    static constexpr float kEasePerSecond = 4;
    float update(float strength, float moving, float dt);
    float value() const { return value_; }

private:
    float value_ = 0;
};

}  // namespace dm
