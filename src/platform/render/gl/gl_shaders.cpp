// Shader sources. Colours arrive as authored (sRGB) and are made linear here; the
// eye textures are sRGB, so blending and light happen in linear space.
#include "platform/render/gl/gl_shaders.hpp"

namespace dm::gl {

// Builds the text that must precede both stages of a program. The sources below carry no version
// line, because the same text serves both GLSL flavours. GLSL demands that the version directive
// come first, so nothing but whitespace and comments may go in front of it. Any flavour other than
// Desktop330 gets the ES text.
std::string shaderPrelude(GlslFlavour flavour) {
    if (flavour == GlslFlavour::Desktop330) return "#version 330 core\n";
    // ES gives fragment shaders no default precision for float, nor any stage one for
    // sampler2DShadow. Without these lines the mesh fragment stage would not compile there.
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
}

namespace {

// Shared by the lit meshes (their fog) and the sky, so distant things meet the sky.
#define DM_SKY_GLSL                                                                   \
    "uniform vec3 uZenith;\n"                                                         \
    "uniform vec3 uHorizon;\n"                                                        \
    "uniform vec3 uGround;\n"                                                         \
    "vec3 skyColor(vec3 dir) {\n"                                                     \
    "    float y = dir.y;\n"                                                          \
    "    if (y >= 0.0) return mix(uHorizon, uZenith, sqrt(clamp(y, 0.0, 1.0)));\n"    \
    "    return mix(uHorizon, uGround, clamp(-y * 4.0, 0.0, 1.0));\n"                 \
    "}\n"

// Decodes sRGB channel by channel: step() picks the straight division below 0.04045 and the power
// curve from there up, so 0.5 becomes about 0.214. It is a macro so that the text can be joined to
// the raw strings around it as adjacent literals. Alpha is not a colour and must stay out of it.
#define DM_LINEAR_GLSL                                                                \
    "vec3 toLinear(vec3 c) {\n"                                                       \
    "    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c));\n" \
    "}\n"

// Locations 3 to 6 hold the columns of the model matrix. The inverse transpose keeps normals
// perpendicular under uneven scale, but needs an invertible matrix, so no axis may be scaled to
// zero. iUv is offset in xy and scale in zw; aTint.a adds the tinted colour as glow. Points
// outside the shadow map count as sunlit, and the depth bias grows from 0.0015 facing the sun to
// 0.0045 edge-on. uSunDir points along the light's travel and must have unit length. With uFog 20
// and 100, a point 60 away is half sky colour. Unlit surfaces return early, without shadow or fog.
const ShaderSource kMesh{
    "mesh",
    R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmission;
layout(location = 9) in vec4 iUv;
layout(location = 10) in vec4 aTint;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out vec4 vLight;
)" DM_LINEAR_GLSL R"(
void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = transpose(inverse(mat3(m))) * aNormal;
    vUv = vec2(aUv.x * iUv.z + iUv.x, aUv.y * iUv.w + iUv.y);
    vec3 tint = toLinear(aTint.rgb);
    vColor = vec4(toLinear(iColor.rgb) * tint, iColor.a);
    vEmission = toLinear(iEmission.rgb) + vColor.rgb * aTint.a;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)",
    R"(in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in vec4 vLight;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform int uUseTex;
uniform int uUnlit;
uniform int uShadows;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec2 uFog;
uniform vec3 uEye;
out vec4 fragColor;
)" DM_SKY_GLSL R"(
float sunVisible(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, -uSunDir), 0.0, 1.0));
    vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
    float lit = 0.0;
    for (int i = -1; i <= 1; i += 2)
        for (int j = -1; j <= 1; j += 2)
            lit += texture(uShadow, vec3(p.xy + vec2(float(i), float(j)) * 0.5 * texel, p.z - bias));
    return lit * 0.25;
}
void main() {
    vec4 base = vColor;
    if (uUseTex == 1) base *= texture(uTex, vUv);
    if (uUnlit == 1) {
        fragColor = vec4(base.rgb + vEmission, base.a);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -uSunDir), 0.0) * sunVisible(n);
    vec3 lit = base.rgb * (ambient + uSunColor * diffuse) + vEmission;
    vec3 toEye = vWorld - uEye;
    float fog = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(lit, skyColor(normalize(toEye)), fog), base.a);
}
)"};

// Uses the same locations as the mesh program for position and model matrix. uLightViewProj must
// equal the one given to the mesh pass, or its shadow lookups land in the wrong place. Depth is
// the useful result; the white output is a constant. Texture and alpha are not read, so a
// see-through mesh drawn here casts a solid shadow.
const ShaderSource kShadow{
    "shadow",
    R"(layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
}
)",
    R"(out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)"};

// Vertex ids 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), so a draw of three vertices
// needs no attributes. Depth comes out as exactly 1.0, so against a buffer cleared to 1.0 the test
// must accept equal values. The ray is normalized per pixel because skyColor reads its y as a
// height between -1 and 1.
const ShaderSource kSky{
    "sky",
    R"(uniform mat4 uInverseViewProj;
out vec3 vDir;
void main() {
    // One triangle that covers the screen, at the far plane.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 nearP = uInverseViewProj * vec4(p, -1.0, 1.0);
    vec4 farP = uInverseViewProj * vec4(p, 1.0, 1.0);
    vDir = farP.xyz / farP.w - nearP.xyz / nearP.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)",
    R"(in vec3 vDir;
out vec4 fragColor;
)" DM_SKY_GLSL R"(
void main() { fragColor = vec4(skyColor(normalize(vDir)), 1.0); }
)"};

// Here iUv holds two opposite corners, unlike the offset and scale of the mesh program, and
// locations 8 and 9 carry other data too. An amount below 1 cuts a pie shape by the angle swept
// from the origin side: starting at the bottom and going clockwise, the left edge's midpoint lies
// a quarter turn along, so it appears once the amount reaches 0.25. Kind 2 reads a distance from
// the red channel, with the glyph outline at 0.5; the 0.02 floor keeps the edge ramp from
// collapsing to zero width. Other kinds than 1 and 2 draw plain colour.
const ShaderSource kUi{
    "ui",
    R"(layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
layout(location = 9) in vec4 iFill;
uniform mat4 uViewProj;
out vec2 vLocal;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vFill;
)" DM_LINEAR_GLSL R"(
void main() {
    vLocal = aPos.xy;
    vUv = mix(iUv.xy, iUv.zw, aPos.xy + 0.5);
    vColor = vec4(toLinear(iColor.rgb), iColor.a);
    vFill = iFill;
    gl_Position = uViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos.xy, 0.0, 1.0);
}
)",
    R"(in vec2 vLocal;
in vec2 vUv;
in vec4 vColor;
flat in vec4 vFill;  // amount, origin (0 bottom, 1 right, 2 top, 3 left), clockwise, kind
uniform sampler2D uTex;
out vec4 fragColor;
const float TAU = 6.28318530718;
void main() {
    if (vFill.x < 1.0) {
        int o = int(vFill.y + 0.5);
        vec2 from = o == 0 ? vec2(0.0, -1.0) : o == 1 ? vec2(1.0, 0.0) : o == 2 ? vec2(0.0, 1.0) : vec2(-1.0, 0.0);
        float cross2 = from.x * vLocal.y - from.y * vLocal.x;
        float turn = atan(vFill.z > 0.5 ? -cross2 : cross2, dot(from, vLocal));
        if (turn < 0.0) turn += TAU;
        if (turn > vFill.x * TAU) discard;
    }
    int kind = int(vFill.w + 0.5);
    vec4 c = vColor;
    if (kind == 1) {
        c *= texture(uTex, vUv);
    } else if (kind == 2) {
        // Four samples across the pixel keep small, distant labels from breaking up.
        float d = texture(uTex, vUv).r;
        float w = max(fwidth(d) * 0.75, 0.02);
        vec2 dx = dFdx(vUv) * 0.25, dy = dFdy(vUv) * 0.25;
        float cover = 0.0;
        for (int i = 0; i < 4; ++i) {
            vec2 o = (i == 0 ? dx + dy : i == 1 ? dx - dy : i == 2 ? -dx + dy : -dx - dy);
            cover += smoothstep(0.5 - w, 0.5 + w, texture(uTex, vUv + o).r);
        }
        c.a *= cover * 0.25;
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)"};

// The quad is spanned by uRight and uUp, so these decide which way it faces, and iPosSize.w scales
// it. Cells count from the left and from the top row: in a 4 by 2 grid, cell 5 is column 1, row 1,
// with its centre at u 0.375, v 0.25. Cell numbers are not range-checked. Without a texture the
// quad becomes a round dot that fades out between radius 0.25 and 0.5. Nearly clear pixels are
// discarded, so they write no depth either.
const ShaderSource kBillboard{
    "billboard",
    R"(layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iPosSize;
layout(location = 4) in vec4 iColor;
layout(location = 5) in float iCell;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uGrid;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
)" DM_LINEAR_GLSL R"(
void main() {
    vec3 p = iPosSize.xyz + (uRight * aPos.x + uUp * aPos.y) * iPosSize.w;
    float cell = floor(iCell + 0.5);
    float col = mod(cell, uGrid.x);
    float row = floor(cell / uGrid.x);
    vUv = vec2((col + aPos.x + 0.5) / uGrid.x, 1.0 - (row + 0.5 - aPos.y) / uGrid.y);
    vLocal = aPos.xy;
    vColor = vec4(toLinear(iColor.rgb), iColor.a);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)",
    R"(in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uUseTex;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uUseTex == 1) c *= texture(uTex, vUv);
    else c.a *= 1.0 - smoothstep(0.25, 0.5, length(vLocal));
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)"};

// The triangle reaches twice the size of uRect and colours pixels past x1 and y1 too, so a
// neighbouring eye must be drawn later or kept apart by a scissor. Dividing by the value at e2
// makes f exactly 1 at the top midpoint; with k1 0.2, k2 0 and uTanHalf 1 it is 0.83 at the
// centre. Zero coefficients give an undistorted view. toSrgb encodes the output here, so the
// window's framebuffer must not convert again.
const ShaderSource kCompose{
    "compose",
    R"(uniform vec4 uRect;  // this eye's part of the window, in clip space: x0, y0, x1, y1
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 0.5;
    vUv = corner * 2.0;
    gl_Position = vec4(mix(uRect.xy, uRect.zw, corner * 2.0), 0.0, 1.0);
}
)",
    R"(in vec2 vUv;
uniform sampler2D uEye;
uniform vec2 uK;       // k1, k2
uniform float uAspect;   // width over height of this eye's part of the window
uniform float uTanHalf;  // tangent of half the vertical field of view
uniform float uVignette; // 0..1, darkening toward the edge of the eye
out vec4 fragColor;
vec3 toSrgb(vec3 c) {
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}
void main() {
    // The viewer's coefficients work on the tangent of the angle off the lens axis.
    // The image is pulled in so the top and bottom edge midpoints stay put, which
    // bulges it outward (barrel) and cancels the lenses' pincushion.
    vec2 p = vUv * 2.0 - 1.0;
    vec2 q = vec2(p.x * uAspect, p.y) * uTanHalf;
    float r2 = dot(q, q);
    float e2 = uTanHalf * uTanHalf;
    float f = (1.0 + uK.x * r2 + uK.y * r2 * r2) / (1.0 + uK.x * e2 + uK.y * e2 * e2);
    vec2 uv = p * f * 0.5 + 0.5;
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) {
        fragColor = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    // Dark from a little past half way out; 0 leaves every pixel as it was.
    float edge = smoothstep(0.45, 1.0, length(p));
    fragColor = vec4(toSrgb(texture(uEye, uv).rgb) * (1.0 - uVignette * edge), 1.0);
}
)"};

}  // namespace

// The accessors hand out references to this file's constants, which live until the program exits;
// callers must not free them.
const ShaderSource& meshShader() { return kMesh; }
const ShaderSource& shadowShader() { return kShadow; }
const ShaderSource& skyShader() { return kSky; }
const ShaderSource& uiShader() { return kUi; }
const ShaderSource& billboardShader() { return kBillboard; }
const ShaderSource& composeShader() { return kCompose; }

}  // namespace dm::gl
