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

struct Settings {
    float fixedStep = 0.02f;
    int maxStepsPerFrame = 8;
    Vec3 gravity{0, -9.81f, 0};
    std::array<std::string, kLayerCount> layerNames{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    // Bit j of row i: layers i and j collide.
    std::array<std::uint32_t, kLayerCount> collisionMatrix = allCollide();
    int eyeTextureWidth = 1440;
    int eyeTextureHeight = 1600;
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
