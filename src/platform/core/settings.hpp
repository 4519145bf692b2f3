// The engine's settings: fixed step, layers and collision matrix, display, physics
// and navigation parameters, and the game's outside identifiers and addresses.
#pragma once

#include "platform/core/math.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace dm {

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;

struct NavigationSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float stepHeight = 0.4f;
    float maxSlope = 45.0f;
    float cellSize = 0.25f;
    float cellHeight = 0.1f;
};

// The viewer's optics and the flat view, which the player's own settings may override.
struct StereoSettings {
    float ipd = 0.064f;  // metres between the eyes
    // Barrel distortion r' = r (1 + k1 r^2 + k2 r^4), cancelling the viewer's lenses;
    // the defaults suit a common phone viewer.
    float k1 = 0.34f;
    float k2 = 0.55f;
    float monoFieldOfView = 60;  // vertical degrees of the flat window view
};

struct Settings {
    float fixedStep = 0.02f;
    int maxStepsPerFrame = 8;
    Vec3 gravity{0, -9.81f, 0};
    std::array<std::string, kLayerCount> layerNames{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    // Bit j of row i: layers i and j collide.
    std::array<std::uint32_t, kLayerCount> collisionMatrix = allCollide();
    int eyeTextureWidth = 1440;
    int eyeTextureHeight = 1600;
    StereoSettings stereo;
    NavigationSettings navigation;
    std::map<std::string, std::string, std::less<>> services;
    // Whether the local game-service client lets the player sign in ("signIn":
    // "succeeds" or "fails"), so the not-signed-in paths can be played.
    bool signInSucceeds = true;
    std::map<std::string, std::string, std::less<>> addresses;

    // The layer with that name, or -1.
    int layerIndex(std::string_view name) const {
        for (int i = 0; i < kLayerCount; ++i)
            if (!layerNames[static_cast<std::size_t>(i)].empty() && layerNames[static_cast<std::size_t>(i)] == name)
                return i;
        return -1;
    }
    bool layersCollide(int a, int b) const { return (collisionMatrix[static_cast<std::size_t>(a)] >> b) & 1u; }

    static std::array<std::uint32_t, kLayerCount> allCollide() {
        std::array<std::uint32_t, kLayerCount> m{};
        m.fill(0xFFFFFFFFu);
        return m;
    }
};

}  // namespace dm
