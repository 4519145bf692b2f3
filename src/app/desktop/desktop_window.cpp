// SDL2 window and GL context.
#include "app/desktop/desktop_window.hpp"

#include <SDL.h>

namespace dm::desktop {

// Owns one SDL window and its GL context, held in Impl so that SDL's types stay out of the header.
// The constructor either finishes with a current context or undoes the steps taken so far and
// throws, so the other methods can count on both handles. A quit event is recorded and still
// passed to the handler; ending the run is left to whoever asks closeRequested().
struct DesktopWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

DesktopWindow::DesktopWindow(const WindowOptions& o) : impl_(new Impl) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        delete impl_;
        throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
    }
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before either exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing happens in the eye textures
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow("Duskmere", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (impl_->window) impl_->context = SDL_GL_CreateContext(impl_->window);
    // The context stays null when the window itself failed, so this one test covers both failures.
    if (!impl_->context) {
        // Copied before the cleanup, whose own SDL calls could replace the error text.
        std::string why = SDL_GetError();
        if (impl_->window) SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        delete impl_;
        throw WindowError(std::string("cannot open an ") + (o.gles ? "OpenGL ES 3.0" : "OpenGL 3.3") + " window: " + why);
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    // Vsync paces the loop; a driver without it still runs, only faster.
    SDL_GL_SetSwapInterval(1);
}

DesktopWindow::~DesktopWindow() {
    // Torn down in the reverse order of creation: the context belongs to the window, and both need
    // the video subsystem.
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    delete impl_;
}

void DesktopWindow::pumpEvents(const std::function<void(const SDL_Event&)>& handler) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (handler) handler(e);
    }
}

void DesktopWindow::swap() { SDL_GL_SwapWindow(impl_->window); }

void DesktopWindow::toggleFullscreen() {
    // SDL's desktop-fullscreen flag includes the plain fullscreen bit, so the test is true for
    // either kind of fullscreen.
    bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int DesktopWindow::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int DesktopWindow::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

double DesktopWindow::now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace dm::desktop
