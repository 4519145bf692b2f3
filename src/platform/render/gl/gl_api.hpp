// The OpenGL entry points: libepoxy's loader on the desktop, the browser's WebGL2
// (OpenGL ES 3.0) through emscripten's own header on the web.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// Desktop-only state; the web context never takes the branches that use it.
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
namespace dm::gl {
inline bool isDesktopGl() { return false; }
}  // namespace dm::gl
#else
#include <epoxy/gl.h>
namespace dm::gl {
inline bool isDesktopGl() { return epoxy_is_desktop_gl(); }
}  // namespace dm::gl
#endif
