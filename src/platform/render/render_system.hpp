// Drawing as a part of the frame: after the late ticks the scene becomes a draw
// list, and a backend (OpenGL in the window, or none) draws it. Headless runs
// install no render system at all.
#pragma once

#include "platform/core/world.hpp"
#include "platform/render/draw_list.hpp"
#include "platform/render/draw_list_builder.hpp"
#include "platform/render/eye_views.hpp"

#include <memory>

namespace dm {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void submit(const DrawList& list, const ViewConfig& config) = 0;
};

// Counts what it is given and draws nothing: for benchmarks of the scene side.
class NullRenderBackend : public RenderBackend {
public:
    void submit(const DrawList& list, const ViewConfig&) override { lastDrawCalls = list.drawCallsPerEye(); ++frames; }
    std::size_t lastDrawCalls = 0;
    std::size_t frames = 0;
};

class RenderSystem : public WorldSystem {
public:
    RenderSystem(World& world, RenderBackend& backend, RenderResources& resources, const FontAtlas* font,
                 ViewConfig config);

    void draw() override;

    // The player's settings may change the view while the game runs.
    const ViewConfig& config() const { return config_; }
    void setConfig(const ViewConfig& config) { config_ = config; }
    // Frames that are not drawn (a screenshot run before its moment) cost no drawing.
    void setDrawing(bool on) { drawing_ = on; }
    const DrawList& lastList() const { return list_; }

private:
    World& world_;
    RenderBackend& backend_;
    DrawListBuilder builder_;
    ViewConfig config_;
    DrawList list_;
    bool drawing_ = true;
};

}  // namespace dm
