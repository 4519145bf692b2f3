// The renderer's shader programs. Each program has one source that compiles as
// GLSL 3.30 core on the desktop and as GLSL ES 3.00 in a browser: only the version
// prelude differs.
#pragma once

#include <string>

namespace dm::gl {

enum class GlslFlavour { Desktop330, Es300 };

// The version line and precision statements that open every shader.
std::string shaderPrelude(GlslFlavour flavour);

struct ShaderSource {
    const char* name;
    const char* vertex;
    const char* fragment;
};

const ShaderSource& meshShader();
const ShaderSource& shadowShader();
const ShaderSource& skyShader();
const ShaderSource& uiShader();
const ShaderSource& billboardShader();
const ShaderSource& composeShader();

}  // namespace dm::gl
