// The real-time loop and the screenshot.
#include "app/desktop/desktop_loop.hpp"

#include "app/desktop/desktop_window.hpp"
#include "platform/core/world.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/render_resources.hpp"
#include "platform/render/render_system.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

namespace dm::desktop {

namespace {

// Runs the world in a window at real-time pace. Each pass pumps events, works out the time step,
// refreshes the view size, runs one world frame and then swaps. Pictures are read back after the
// frame is drawn and before its swap, both for a key request and for the screenshot option. A
// failed write throws: serveRequests turns that into a message and play goes on, while in the
// screenshot run it passes out of runDesktop.
void writePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba) {
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4))
        throw std::runtime_error("cannot write the screenshot '" + path + "'");
}

ViewConfig viewConfig(const World& world, const DesktopOptions& o, const DesktopWindow& window) {
    ViewConfig c;
    c.mode = o.view;
    c.windowWidth = window.width();
    c.windowHeight = window.height();
    c.eyeWidth = world.settings().eyeTextureWidth;
    c.eyeHeight = world.settings().eyeTextureHeight;
    c.stereo = world.settings().stereo;
    return c;
}

// F11 and F12: between the frame drawn and its swap, so the picture is that frame.
void serveRequests(WindowRequests& r, DesktopWindow& window, GlRenderer& gl, const ViewConfig& config, std::ostream& err) {
    // Exchanging the flag for false as it is read makes one request cause one toggle.
    if (std::exchange(r.toggleFullscreen, false)) window.toggleFullscreen();
    if (!r.screenshot) return;
    // The request is cleared before the write, so a path that cannot be written is reported once
    // and not tried again on the next frame.
    std::string path = *std::exchange(r.screenshot, std::nullopt);
    try {
        writePng(path, config.windowWidth, config.windowHeight, gl.readPixels(config.windowWidth, config.windowHeight));
        err << "duskmere: screenshot saved to " << path << '\n';
    } catch (const std::exception& e) {
        err << "duskmere: " << e.what() << '\n';
    }
}

}  // namespace

double maxFrameDelta(const World& world) {
    return world.settings().fixedStep * static_cast<double>(world.settings().maxStepsPerFrame);
}

void runDesktop(World& world, RenderResources& resources, const DesktopOptions& o, DesktopHooks& hooks,
                std::ostream& err) {
    // The window comes first because it makes the GL context current for the renderer. Locals are
    // destroyed in reverse order, so the context also outlives gl.
    DesktopWindow window(WindowOptions{o.width, o.height, o.fullscreen, true});
    FontAtlas font(FontAtlas::defaultFontFile());
    GlRenderer gl(resources, &font);
    RenderSystem& render = world.addSystem(std::make_unique<RenderSystem>(world, gl, resources, &font, viewConfig(world, o, window)));
    if (hooks.onRenderReady) hooks.onRenderReady(render);

    const double fixedDelta = 1.0 / o.fps;
    // The screenshot frame: the one that ends at simulated second `at`.
    const auto shotFrame = std::max<std::int64_t>(1, std::llround(o.at * o.fps));
    double last = DesktopWindow::now();
    for (;;) {
        window.pumpEvents(hooks.onEvent);
        if (window.closeRequested()) break;
        double now = DesktopWindow::now();
        // After a stall the step is cut to the cap and the time beyond it is dropped, so the world
        // does not race to catch up.
        double delta = o.screenshot ? fixedDelta : std::clamp(now - last, 0.0, maxFrameDelta(world));
        last = now;
        // The size is read again on each pass because the window can be resized; the other view
        // fields keep what the render system holds now.
        ViewConfig config = render.config();
        config.windowWidth = window.width();
        config.windowHeight = window.height();
        render.setConfig(config);
        // With at 2 and fps 60, shotFrame is 120, so this turns true once frameCount() reaches
        // 119. With at 0 it is already true on the first pass.
        const bool shooting = o.screenshot && world.time().frameCount() + 1 >= shotFrame;
        render.setDrawing(!o.screenshot || shooting);
        if (hooks.beforeFrame) hooks.beforeFrame(delta);
        world.frame(delta);
        if (hooks.afterFrame) hooks.afterFrame();
        if (hooks.requests) serveRequests(*hooks.requests, window, gl, config, err);
        if (shooting) {
            writePng(*o.screenshot, config.windowWidth, config.windowHeight, gl.readPixels(config.windowWidth, config.windowHeight));
            err << "duskmere: screenshot written to " << *o.screenshot << " at " << world.time().realTime() << " s\n";
            break;
        }
        window.swap();
        if (world.quitRequested() || (hooks.finished && hooks.finished())) break;
        if (o.seconds && world.time().realTime() >= *o.seconds) break;
    }
}

}  // namespace dm::desktop
