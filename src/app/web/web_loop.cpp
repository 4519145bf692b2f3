// The windowed run in the browser: the page's canvas is the window, WebGL2 draws
// with the desktop's GL renderer, and the browser calls the frame at its own pace.
// The browser owns the loop, so runDesktop returns to it at once (by unwinding) and
// everything a frame needs lives on the heap for the page's life.
#include "app/desktop/desktop_loop.hpp"

#include "app/web/web_devices.hpp"
#include "app/web/web_headset.hpp"
#include "app/desktop/desktop_window.hpp"
#include "app/web/web_page.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/world.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/gl/gl_renderer.hpp"
#include "platform/render/render_resources.hpp"
#include "platform/render/render_system.hpp"
#include "platform/store/pref_store.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace dm::desktop {

namespace {

struct WebRun {
    World* world = nullptr;
    DesktopOptions options;
    DesktopHooks hooks;
    std::unique_ptr<FontAtlas> font;
    std::unique_ptr<GlRenderer> gl;
    RenderSystem* render = nullptr;
    std::unique_ptr<web::WebDevices> devices;
    double last = 0;
    bool ended = false;
    // While a headset session lasts its frames drive the game, and the page's loop
    // idles (pausing emscripten's loop instead would end the program: nothing else
    // keeps its runtime alive).
    bool headset = false;
};

double now() { return emscripten_get_now() / 1000.0; }

void createContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.antialias = EM_FALSE;  // the eyes are drawn off screen and composed
    attrs.preserveDrawingBuffer = EM_TRUE;  // so a test can read the picture back
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attrs);
    if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS)
        throw WindowError("this browser offers no WebGL2");
}

// The canvas's drawing buffer follows its size on screen, at the screen's own pixels.
ViewConfig fitToCanvas(const World& world, ViewConfig config) {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = std::max(1, static_cast<int>(cssWidth * ratio));
    const int height = std::max(1, static_cast<int>(cssHeight * ratio));
    int current = 0, currentHeight = 0;
    emscripten_get_canvas_element_size("#canvas", &current, &currentHeight);
    if (current != width || currentHeight != height) emscripten_set_canvas_element_size("#canvas", width, height);
    config.windowWidth = width;
    config.windowHeight = height;
    // An eye texture finer than its half of the screen only costs fill rate.
    config.eyeWidth = std::min(world.settings().eyeTextureWidth, std::max(1, width / 2));
    config.eyeHeight = std::min(world.settings().eyeTextureHeight, height);
    return config;
}

// A hidden page (another tab, the phone's screen off) goes quiet, as an unfocused
// desktop window does; a browser may hide the page behind a headset session, which
// is still the game being played.
EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
    auto& run = *static_cast<WebRun*>(arg);
    if (auto* sound = run.world->system<AudioSystem>()) sound->setSuspended(e->hidden && !run.headset);
    return EM_FALSE;
}

void end(WebRun& run) {
    run.ended = true;
    if (run.world->prefs().dirty()) run.world->prefs().flush();
    web::reportEnded();
}

// One step of the game at the real time since the last.
void advance(WebRun& run) {
    World& world = *run.world;
    double t = now();
    double delta = std::clamp(t - run.last, 0.0, maxFrameDelta(world));
    run.last = t;
    if (run.hooks.beforeFrame) run.hooks.beforeFrame(delta);
    world.frame(delta);
    if (run.hooks.afterFrame) run.hooks.afterFrame();
    web::reportFrame(world.time().frameCount(), world.activeScene());
    if (world.quitRequested() || (run.hooks.finished && run.hooks.finished()) ||
        (run.options.seconds && world.time().realTime() >= *run.options.seconds))
        end(run);
}

void frame(void* arg) {
    WebRun& run = *static_cast<WebRun*>(arg);
    // An ended run leaves its last picture on the page; a headset session draws its own.
    if (run.ended || run.headset) return;
    run.render->setConfig(fitToCanvas(*run.world, run.render->config()));
    advance(run);
}

// A frame of a headset session: its pose is the head, its eyes are drawn into its layer.
void headsetFrame(WebRun& run, const web::HeadsetFrame& f) {
    if (run.ended) return;
    if (run.devices) run.devices->setHeadsetHead(f.head);
    ViewConfig config = run.render->config();
    config.headsetEyes = f.eyes;
    config.headsetFramebuffer = f.framebuffer;
    config.windowWidth = f.width;
    config.windowHeight = f.height;
    run.render->setConfig(config);
    advance(run);
}

// Back to the page: the stereo view on the canvas, the head from the phone's sensor.
void headsetEnded(WebRun& run) {
    if (run.devices) run.devices->setHeadsetHead(std::nullopt);
    ViewConfig config = run.render->config();
    config.headsetEyes.clear();
    config.headsetFramebuffer = 0;
    run.render->setConfig(config);
    run.last = now();
    run.headset = false;
}

void offerHeadset(WebRun& run) {
    web::offerHeadset({[&run] { run.headset = true; },
                       [&run](const web::HeadsetFrame& f) { headsetFrame(run, f); },
                       [&run] { headsetEnded(run); },
                       [&run] {
                           if (run.devices) run.devices->tap(now());
                       }});
}

}  // namespace

double maxFrameDelta(const World& world) {
    return world.settings().fixedStep * static_cast<double>(world.settings().maxStepsPerFrame);
}

void runDesktop(World& world, RenderResources& resources, const DesktopOptions& o, DesktopHooks& hooks, std::ostream&) {
    createContext();
    auto* run = new WebRun;  // lives as long as the page
    run->world = &world;
    web::setWorld(&world);
    run->options = o;
    run->hooks = hooks;
    run->font = std::make_unique<FontAtlas>(FontAtlas::defaultFontFile());
    run->gl = std::make_unique<GlRenderer>(resources, run->font.get());
    ViewConfig config;
    config.mode = o.view;
    config.stereo = world.settings().stereo;
    run->render = &world.addSystem(std::make_unique<RenderSystem>(world, *run->gl, resources, run->font.get(),
                                                                  fitToCanvas(world, config)));
    if (hooks.onRenderReady) hooks.onRenderReady(*run->render);
    // The demo bot and input scripts bring their own input; a player brings devices.
    if (!world.inputBackend()) {
        run->devices = std::make_unique<web::WebDevices>();
        world.setInputBackend(run->devices.get());
    }
    // Every flush reaches the browser's storage, so a closed tab loses nothing saved.
    world.prefs().setFlushHook([hook = world.prefs().flushHook()] {
        if (hook) hook();
        web::syncSaves();
    });
    web::exposeSound();
    offerHeadset(*run);
    emscripten_set_visibilitychange_callback(run, EM_FALSE, onVisibility);
    run->last = now();
    emscripten_set_main_loop_arg(frame, run, 0, EM_TRUE);
}

}  // namespace dm::desktop
