// The OpenGL 3.3 core / OpenGL ES 3.0 backend: draws a draw list into eye textures
// and composes them into the window, side by side with the viewer's barrel
// distortion, or as one flat view. Needs a current GL context.
#pragma once

#include "platform/render/render_system.hpp"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace dm {

class RenderResources;
class FontAtlas;

class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GlRenderer : public RenderBackend {
public:
    // Compiles the programs and makes the built-in textures. Throws GlError.
    GlRenderer(RenderResources& resources, const FontAtlas* font);
    ~GlRenderer() override;

    void submit(const DrawList& list, const ViewConfig& config) override;

    // The window's pixels as RGBA rows from the top, as last composed.
    std::vector<std::uint8_t> readPixels(int width, int height) const;
    // Draw calls the last frame issued, all eyes and the shadow pass together.
    std::size_t lastDrawCalls() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dm
