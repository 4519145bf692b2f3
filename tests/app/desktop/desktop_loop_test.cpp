// The real-time loop: a window close ends it after the frame in flight, events reach
// the hook before the frame, and the frame step never exceeds what the engine catches up.
#include "app/desktop/desktop_loop.hpp"
#include "support/render_scene.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

TEST(DesktopLoopTest, ClosingTheWindowEndsTheRunAndEventsComeBeforeTheFrame) {
    test::RenderScene scene;
    scene.load(test::renderScene(""));
    desktop::DesktopOptions options;
    options.width = 160;
    options.height = 90;
    desktop::DesktopHooks hooks;
    int frames = 0, keysBeforeFrame = 0;
    double longest = 0;
    hooks.onEvent = [&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN) ++keysBeforeFrame;
    };
    hooks.beforeFrame = [&](double dt) {
        longest = std::max(longest, dt);
        // The event pushed here is handed over at the start of the next frame.
        SDL_Event e{};
        e.type = ++frames == 3 ? SDL_QUIT : SDL_KEYDOWN;
        SDL_PushEvent(&e);
    };
    desktop::runDesktop(*scene.world, scene.resources, options, hooks, std::cerr);
    EXPECT_EQ(scene.world->time().frameCount(), 3) << "the close came before the fourth frame";
    EXPECT_EQ(keysBeforeFrame, 2);
    EXPECT_LE(longest, desktop::maxFrameDelta(*scene.world));
}

}  // namespace
}  // namespace dm
