// What one frame draws, as plain data: the views, the light, mesh batches grouped
// by mesh and material kind with one instance per object, the interface quads and
// the billboards. Built from the scene each frame without GL, so a test can read it
// and a benchmark can count it; a backend only consumes it.
#pragma once

#include "platform/core/math.hpp"

#include <glm/mat4x4.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dm {

using Mat4 = glm::mat4;

// One eye (or the flat view): where it is, how it projects, and its frustum.
struct EyeView {
    Vec3 position{0, 0, 0};
    Mat4 view{1};
    Mat4 projection{1};
    Mat4 viewProjection{1};
    // Inward-facing planes (xyz normal, w distance): a point p is inside when
    // dot(n, p) + w >= 0 for all six.
    glm::vec4 planes[6];
    bool sees(Vec3 centre, float radius) const;
};

struct Lighting {
    Vec3 sunDirection = glm::normalize(Vec3{-0.4f, -1.0f, 0.5f});  // the way the light travels
    Color sunColor{1.0f, 0.95f, 0.85f, 1};
    float sunIntensity = 1.0f;
    Color skyAmbient{0.36f, 0.42f, 0.55f, 1};     // hemisphere ambient from above
    Color groundAmbient{0.18f, 0.16f, 0.14f, 1};  // and from below
    Color skyZenith{0.18f, 0.30f, 0.55f, 1};
    Color skyHorizon{0.62f, 0.70f, 0.80f, 1};  // distant things fade into it
    float fogStart = 40;
    float fogEnd = 200;
    // Shadows fall within this distance of the head.
    float shadowDistance = 30;
};

// Per object: its pose and the material values that differ between objects.
struct MeshInstance {
    Mat4 model{1};
    Color color;
    Color emission{0, 0, 0, 1};
    glm::vec4 uvOffsetScale{0, 0, 1, 1};
    float depth = 0;  // distance from the head, for sorting blended objects
};

// One draw: a mesh and a material kind, every object that shares them.
struct MeshBatch {
    std::string mesh;
    std::string texture;  // content file, or empty
    bool unlit = false;
    bool blended = false;      // colour alpha below one
    bool castsShadow = false;  // characters, pick-ups and projectiles
    std::vector<MeshInstance> instances;
};

enum class UiKind : std::uint8_t { Solid, Sprite, Glyph };

// A rectangle of the interface: a unit quad placed by `model`, radially filled
// (fill below one), a sprite or a glyph of the font atlas.
struct UiQuad {
    Mat4 model{1};
    Color color;
    UiKind kind = UiKind::Solid;
    std::string sprite;  // Sprite: a sprite name
    glm::vec4 uv{0, 0, 1, 1};  // Glyph: the atlas rectangle (u0, v0, u1, v1)
    float fill = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

struct Billboard {
    Vec3 position{0, 0, 0};
    float size = 1;  // edge length in world units
    Color color;
    int cell = 0;  // cell of the texture grid, row by row from the top-left
};

// Camera-facing quads drawn in one instanced draw: particles and the like.
struct BillboardBatch {
    std::string texture;  // content file or sprite name; empty: a soft round dot
    int columns = 1;
    int rows = 1;
    bool additive = false;
    std::vector<Billboard> items;
};

struct DrawList {
    std::vector<EyeView> eyes;  // two for stereo (left, right), one for the flat view
    Lighting light;
    std::vector<MeshBatch> opaque;
    std::vector<MeshBatch> blended;
    std::vector<UiQuad> ui;       // canvases, in drawing order
    std::vector<UiQuad> overlay;  // the gaze reticle: over everything
    std::vector<BillboardBatch> billboards;
    // Objects the frusta left out this frame.
    std::size_t culled = 0;

    void clear();
    // Draw calls one eye costs: the batches, a call per run of interface quads
    // sharing a texture, the billboards and the sky.
    std::size_t drawCallsPerEye() const;
    std::size_t shadowDrawCalls() const;
};

}  // namespace dm
