// Passes of a frame: the sun's shadow map once, then for each eye the opaque
// batches, the sky behind them, the blended batches, the canvases, the billboards
// and the reticle; last, the eyes composed into the window.
#include "platform/render/gl/gl_renderer.hpp"

#include "platform/render/font_atlas.hpp"
#include "platform/render/gl/gl_shaders.hpp"
#include "platform/render/render_resources.hpp"

#include "platform/render/gl/gl_api.hpp"
#include <stb_image.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

#include <cmath>
#include <cstring>
#include <map>

namespace dm {

namespace {

// Draws a prepared draw list through OpenGL into one texture per eye, then composes those onto the
// window or the headset's framebuffer. A submit packs the mesh instances once, draws the shadow
// map, then each eye, then composes. Instance records of different kinds share one buffer that is
// refilled as the passes go on, so a pass must send its own data before drawing. Meshes and
// textures are created on first use and kept by name until destruction. Construction, drawing and
// destruction need the GL context to be current.
constexpr int kShadowSize = 2048;
constexpr GLuint kQuadMeshAttribs = 3;  // locations 0..2 are the mesh's own
// One past the last instance location. The mesh's tint sits at location 10, so switching off
// unused instance attributes stops short of it.
constexpr GLuint kMaxAttribs = 10;

// Returns a shader handle that the caller must delete. On failure the handle is deleted here and
// the GlError carries the driver's log, cut to fit the buffer.
GLuint compile(GLenum kind, const std::string& source, const char* name) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        throw GlError(std::string("the ") + name + " shader does not compile: " + log);
    }
    return s;
}

struct Program {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> uniforms;

    // The same shader bodies compile behind a prelude chosen for the running GL flavour, so a
    // context must be current by now. Throws GlError when a stage does not compile or the program
    // does not link.
    void build(const gl::ShaderSource& src) {
        std::string prelude = gl::shaderPrelude(gl::isDesktopGl() ? gl::GlslFlavour::Desktop330 : gl::GlslFlavour::Es300);
        GLuint vs = compile(GL_VERTEX_SHADER, prelude + src.vertex, src.name);
        GLuint fs = compile(GL_FRAGMENT_SHADER, prelude + src.fragment, src.name);
        id = glCreateProgram();
        glAttachShader(id, vs);
        glAttachShader(id, fs);
        glLinkProgram(id);
        // The shaders are still attached, so this only marks them; GL frees them along with the
        // program.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048];
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            throw GlError(std::string("the ") + src.name + " shaders do not link: " + log);
        }
    }
    // Looks a location up once and remembers it. A name the linked program does not use gives -1,
    // which is remembered too and which the glUniform calls ignore.
    GLint at(std::string_view name) {
        auto it = uniforms.find(name);
        if (it == uniforms.end()) it = uniforms.emplace(std::string(name), glGetUniformLocation(id, std::string(name).c_str())).first;
        return it->second;
    }
    // The set() overloads write to whichever program is in use, so glUseProgram(id) has to come
    // before them.
    void set(std::string_view n, const Mat4& m) { glUniformMatrix4fv(at(n), 1, GL_FALSE, glm::value_ptr(m)); }
    void set(std::string_view n, Vec3 v) { glUniform3f(at(n), v.x, v.y, v.z); }
    void set(std::string_view n, Vec2 v) { glUniform2f(at(n), v.x, v.y); }
    void set(std::string_view n, glm::vec4 v) { glUniform4f(at(n), v.x, v.y, v.z, v.w); }
    void set(std::string_view n, float v) { glUniform1f(at(n), v); }
    void set(std::string_view n, int v) { glUniform1i(at(n), v); }
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
};

// Authored colours are sRGB; uniforms are made linear here, instances in the shaders.
Vec3 linear(Color c) {
    // The sRGB curve: a straight line near black, a power above it. An authored 0.5 becomes about
    // 0.214. Alpha is dropped.
    auto f = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return {f(c.r), f(c.g), f(c.b)};
}

// The instance record the mesh and shadow programs read (locations 3..9).
struct MeshInstanceGpu {
    // A matrix takes locations 3 to 6 as four columns; color, emission and uv follow at 7, 8 and
    // 9. Field order and sizes must match the {16, 4, 4, 4} given to pointInstances().
    float model[16];
    float color[4];
    float emission[4];
    float uv[4];
};
// Has the same 112-byte shape as the mesh record, so both use the same attribute layout. The fill
// field packs four separate values, written in drawQuads().
struct UiInstanceGpu {
    float model[16];
    float color[4];
    float uv[4];
    float fill[4];
};
// Nine floats at locations 3 to 5: position with the size in w, the colour, and the sheet cell as
// a float. The matching layout is {4, 4, 1}.
struct BillboardGpu {
    float posSize[4];
    float color[4];
    float cell;
};

void putMat(float* dst, const Mat4& m) { std::memcpy(dst, glm::value_ptr(m), sizeof(float) * 16); }
void put4(float* dst, Color c) {
    dst[0] = c.r, dst[1] = c.g, dst[2] = c.b, dst[3] = c.a;
}
void put4(float* dst, glm::vec4 v) { std::memcpy(dst, glm::value_ptr(v), sizeof(float) * 4); }

// Points the instance attributes of the bound VAO at `offset` in the instance buffer:
// `layout` lists the vec4 count of each attribute, from location 3 on.
void pointInstances(std::size_t offset, GLsizei stride, std::initializer_list<int> layout) {
    // An entry of 16 is a matrix, which GL takes as four vec4 attributes; any other entry is one
    // attribute with that many floats. So {16, 4, 4, 4} fills locations 3 to 9 and {4, 4, 1} fills
    // 3 to 5.
    GLuint loc = kQuadMeshAttribs;
    std::size_t at = offset;
    for (int n : layout) {
        int vec4s = n == 16 ? 4 : 1;
        for (int k = 0; k < vec4s; ++k, ++loc) {
            int comps = n == 16 ? 4 : n;
            glEnableVertexAttribArray(loc);
            // The attribute remembers the buffer bound to GL_ARRAY_BUFFER at this call, so the
            // instance buffer must be bound beforehand.
            glVertexAttribPointer(loc, comps, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(at));
            // A divisor of 1 steps the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
            at += static_cast<std::size_t>(comps) * sizeof(float);
        }
    }
    // A shorter record than the last user of this VAO: switch the rest off.
    for (; loc < kMaxAttribs; ++loc) glDisableVertexAttribArray(loc);
}

}  // namespace

// Owns the GL objects and the scratch vectors. The vectors are cleared rather than freed, so their
// capacity serves the next frame. The resources and the font are borrowed and must outlive it.
struct GlRenderer::Impl {
    RenderResources& resources;
    const FontAtlas* font;
    Program mesh, shadow, sky, ui, billboard, compose;
    std::map<std::string, GpuMesh, std::less<>> meshes;
    std::map<std::string, GLuint, std::less<>> textures;
    GpuMesh quad;
    // The core profile refuses to draw without a vertex array bound, even when no attribute is
    // read, as in the sky and compose passes; emptyVao serves those.
    GLuint emptyVao = 0, instanceBuffer = 0;
    GLuint white = 0, disc = 0, fontTexture = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    // An eye's colour texture and depth buffer with their size. An fbo of 0 means it has not been
    // made yet.
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
    } eyes[2];
    std::size_t drawCalls = 0;
    bool desktop = gl::isDesktopGl();
    std::vector<MeshInstanceGpu> meshData;
    std::vector<UiInstanceGpu> uiData;
    std::vector<BillboardGpu> billboardData;
    // Byte offset of each batch's first instance within meshData: the opaque batches first, then
    // the blended ones.
    std::vector<std::size_t> batchOffsets;

    // The programs, the quad and the built-in textures are made up front, so a shader error shows
    // at construction. Scene meshes and textures wait until something draws them.
    Impl(RenderResources& r, const FontAtlas* f) : resources(r), font(f) {
        mesh.build(gl::meshShader());
        shadow.build(gl::shadowShader());
        sky.build(gl::skyShader());
        ui.build(gl::uiShader());
        billboard.build(gl::billboardShader());
        compose.build(gl::composeShader());
        glGenVertexArrays(1, &emptyVao);
        glGenBuffers(1, &instanceBuffer);
        quad = upload(builtinMesh("quad"));
        makeBuiltinTextures();
        makeShadowMap();
    }

    // The glDelete calls ignore a name of 0, so a font texture or an eye target that was never
    // made needs no test.
    ~Impl() {
        for (auto& [name, m] : meshes) release(m);
        release(quad);
        for (auto& [name, t] : textures) glDeleteTextures(1, &t);
        GLuint own[] = {white, disc, fontTexture, shadowMap};
        glDeleteTextures(4, own);
        glDeleteFramebuffers(1, &shadowFbo);
        for (Target& t : eyes) releaseTarget(t);
        glDeleteBuffers(1, &instanceBuffer);
        glDeleteVertexArrays(1, &emptyVao);
        for (Program* p : {&mesh, &shadow, &sky, &ui, &billboard, &compose}) glDeleteProgram(p->id);
    }

    static void release(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    static void releaseTarget(Target& t) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        // Zeroing the names and the size lets ensureTarget() see the target as missing, and makes
        // a second release harmless.
        t = {};
    }

    // Records the vertex layout in a new VAO at locations 0 to 2 and 10, leaving 3 to 9 for the
    // instance records. The caller owns the result and frees it with release().
    GpuMesh upload(const MeshData& data) {
        GpuMesh m;
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                     GL_STATIC_DRAW);
        glGenBuffers(1, &m.ibo);
        // The index buffer binding is part of the VAO, so this must happen while the VAO is bound,
        // and the buffer must not be unbound before it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        glEnableVertexAttribArray(10);
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, tint)));
        glBindVertexArray(0);
        m.count = static_cast<GLsizei>(data.indices.size());
        return m;
    }

    // Uploads a mesh the first time it is drawn. std::map never moves its nodes, so the returned
    // reference stays good when other meshes are added.
    const GpuMesh& gpuMesh(const std::string& name) {
        auto it = meshes.find(name);
        if (it == meshes.end()) it = meshes.emplace(name, upload(resources.mesh(name))).first;
        return it->second;
    }

    static GLuint makeTexture(int w, int h, const unsigned char* rgba, bool srgb, bool repeat) {
        GLuint t;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        // An sRGB format makes the hardware decode colours to linear when sampling, so filtering
        // and lighting work on linear values.
        glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return t;
    }

    void makeBuiltinTextures() {
        const unsigned char one[4] = {255, 255, 255, 255};
        // Bound where a draw has no texture of its own, so that the sampler still reads a complete
        // texture.
        white = makeTexture(1, 1, one, true, true);
        // A round sprite with a soft edge: the reticle and anything meant to be a dot.
        const int n = 64;
        std::vector<unsigned char> px(static_cast<std::size_t>(n * n * 4), 255);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (static_cast<float>(x) + 0.5f) / n - 0.5f, dy = (static_cast<float>(y) + 0.5f) / n - 0.5f;
                // Distance inside the rim in pixels, so alpha fades over one pixel. The innermost
                // pixels get about 31.3 and are opaque; a pixel centred exactly on the rim gets
                // 0.5, an alpha of 127.
                float edge = (0.5f - std::sqrt(dx * dx + dy * dy)) * n;
                px[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<unsigned char>(std::clamp(edge + 0.5f, 0.0f, 1.0f) * 255);
            }
        disc = makeTexture(n, n, px.data(), true, false);
        if (font) {
            glGenTextures(1, &fontTexture);
            glBindTexture(GL_TEXTURE_2D, fontTexture);
            // With one byte a pixel, a row need not be a multiple of four bytes long, which the
            // default alignment assumes. The default is put back below for the other uploads.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Plain GL_R8, because these are distances and not colours: an sRGB decode would shift
            // the glyph edges.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font->width(), font->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         font->pixels().data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // No mipmaps are made here, so the filter must not ask for them; GL's default one
            // would leave the texture incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }

    void makeShadowMap() {
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling now returns the result of comparing a reference depth with the stored one, not
        // the depth itself. Linear filtering can then blend the results of neighbouring texels,
        // which softens shadow edges.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        // The framebuffer has depth only, so colour output and reading are switched off; older GL
        // versions call it incomplete otherwise.
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) throw GlError("the shadow map cannot be drawn into");
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Keeps the textures while the size stays the same and rebuilds them when it changes. A
    // rebuild also changes the framebuffer binding, so the target has to be bound again afterwards
    // by whoever draws.
    void ensureTarget(Target& t, int w, int h) {
        if (t.fbo && t.w == w && t.h == h) return;
        releaseTarget(t);
        // The size is stored after the release, which resets it to zero.
        t.w = w, t.h = h;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw GlError("an eye texture of " + std::to_string(w) + "x" + std::to_string(h) + " cannot be drawn into");
    }

    // Caches by key, so the file is read only on the first request. A file that cannot be decoded
    // throws GlError and leaves no entry behind.
    GLuint texture(const std::filesystem::path& file, const std::string& key) {
        auto it = textures.find(key);
        if (it != textures.end()) return it->second;
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds, which is why the sizes below count
        // four bytes a pixel. n only receives the file's own channel count.
        unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
        if (!px) throw GlError("texture '" + file.string() + "' is not a readable PNG: " + stbi_failure_reason());
        // PNG rows run from the top; GL's from the bottom.
        std::vector<unsigned char> flipped(static_cast<std::size_t>(w * h * 4));
        for (int y = 0; y < h; ++y)
            std::memcpy(&flipped[static_cast<std::size_t>(y * w * 4)], px + static_cast<std::ptrdiff_t>((h - 1 - y) * w * 4),
                        static_cast<std::size_t>(w * 4));
        stbi_image_free(px);
        GLuint t = makeTexture(w, h, flipped.data(), true, true);
        textures.emplace(key, t);
        return t;
    }

    GLuint materialTexture(const std::string& name) {
        if (name.empty()) return white;
        return texture(resources.textureFile(name), name);
    }

    // A sprite's texture: its file under sprites/, the built-in "disc", or none.
    GLuint spriteTexture(const std::string& name) {
        if (name == "disc") return disc;
        std::filesystem::path file = resources.spriteFile(name);
        if (file.empty()) return 0;
        // The prefix keeps a sprite and a material texture of the same name apart in the shared
        // cache.
        return texture(file, "sprite:" + name);
    }

    // A name ending in .png goes to the material textures, any other to the sprites. A result of 0
    // tells drawBillboards() to draw without a texture.
    GLuint billboardTexture(const std::string& name) {
        if (name.empty()) return 0;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".png") return materialTexture(name);
        return spriteTexture(name);
    }

    // --- the frame ---

    void uploadMeshInstances(const DrawList& list) {
        // Only the CPU arrays are filled here; bindInstanceData() sends them to GL later.
        meshData.clear();
        batchOffsets.clear();
        for (const auto* group : {&list.opaque, &list.blended})
            for (const MeshBatch& b : *group) {
                // Taken before the batch's own instances are added, so it marks where they start.
                // If the first batch holds 3 instances, the second starts at byte 3 * 112 = 336.
                batchOffsets.push_back(meshData.size() * sizeof(MeshInstanceGpu));
                for (const MeshInstance& i : b.instances) {
                    MeshInstanceGpu g;
                    putMat(g.model, i.model);
                    put4(g.color, i.color);
                    put4(g.emission, i.emission);
                    put4(g.uv, i.uvOffsetScale);
                    meshData.push_back(g);
                }
            }
    }

    void bindInstanceData(const void* data, std::size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // Fresh storage on each call lets the driver leave the old contents to draws still in
        // flight instead of waiting for them.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
        // WebGL2 reads a zero length as "the rest of the heap" and refuses the call.
        if (bytes == 0) return;
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }

    // The program must be in use and the mesh instances already sent. Several batches may share a
    // mesh and so its VAO, which is why the instance attributes are pointed anew for each draw.
    void drawBatch(const MeshBatch& b, std::size_t offset) {
        const GpuMesh& m = gpuMesh(b.mesh);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        pointInstances(offset, sizeof(MeshInstanceGpu), {16, 4, 4, 4});
        glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.instances.size()));
        ++drawCalls;
    }

    // The sun's view: an orthographic box around the head, snapped to whole texels
    // so shadows do not shimmer as the head moves.
    Mat4 sunViewProjection(const DrawList& list) const {
        const Lighting& l = list.light;
        // The first eye stands for the head, so one shadow map serves both eyes.
        Vec3 centre = list.eyes.empty() ? Vec3{} : list.eyes.front().position;
        Vec3 dir = glm::normalize(l.sunDirection);
        // With the sun almost straight overhead, the usual up vector would be nearly parallel to
        // its direction and the view would have no stable right axis.
        Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        float r = l.shadowDistance;
        // The view only rotates and stays at the world's origin. This keeps the texel grid fixed
        // in the world; a view that followed the head would make the snapping below pointless.
        Mat4 view = glm::lookAtLH(Vec3{0, 0, 0}, dir, up);
        Vec3 c = Vec3(view * glm::vec4(centre, 1));
        // World units covered by one texel, so the shadow distance must be above zero. With a
        // distance of 40 it is 80 / 2048 = 0.0390625, and an x of 1.0 snaps down to 25 texels,
        // 0.9765625.
        float texel = 2 * r / kShadowSize;
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        // The depth range reaches four times the distance both ways, so that tall or far casters
        // between the sun and the box still throw shadows into it.
        Mat4 proj = glm::orthoLH_NO(c.x - r, c.x + r, c.y - r, c.y + r, c.z - 4 * r, c.z + 4 * r);
        return proj * view;
    }

    // Returns whether the map was redrawn. When it was not, it keeps its old contents, and the
    // result passed on to setLight() switches shadows off for the frame.
    bool drawShadows(const DrawList& list, const Mat4& sun) {
        if (list.shadowDrawCalls() == 0) return false;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glEnable(GL_DEPTH_TEST);
        // glClear obeys the depth mask, so writing has to be on before the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadow.id);
        shadow.set("uLightViewProj", sun);
        bindInstanceData(meshData.data(), meshData.size() * sizeof(MeshInstanceGpu));
        // Opaque batches come first in batchOffsets, so one index serves both arrays. Blended
        // batches cast no shadow.
        for (std::size_t i = 0; i < list.opaque.size(); ++i)
            if (list.opaque[i].castsShadow) drawBatch(list.opaque[i], batchOffsets[i]);
        return true;
    }

    // Sets what stays the same for an eye's mesh draws; the mesh program must be in use. What
    // differs between batches is set in drawMeshes().
    void setLight(const DrawList& list, const EyeView& eye, const Mat4& sun, bool shadows) {
        const Lighting& l = list.light;
        mesh.set("uViewProj", eye.viewProjection);
        mesh.set("uLightViewProj", sun);
        mesh.set("uSunDir", glm::normalize(l.sunDirection));
        mesh.set("uSunColor", linear(l.sunColor) * l.sunIntensity);
        mesh.set("uSkyAmbient", linear(l.skyAmbient));
        mesh.set("uGroundAmbient", linear(l.groundAmbient));
        mesh.set("uZenith", linear(l.skyZenith));
        mesh.set("uHorizon", linear(l.skyHorizon));
        mesh.set("uGround", linear(l.groundAmbient));
        mesh.set("uFog", Vec2{l.fogStart, l.fogEnd});
        mesh.set("uEye", eye.position);
        mesh.set("uShadows", shadows ? 1 : 0);
        // Sampler uniforms hold texture unit numbers: the material on unit 0, the shadow map on
        // unit 1, as drawEye() and drawMeshes() bind them.
        mesh.set("uTex", 0);
        mesh.set("uShadow", 1);
    }

    // firstOffset is the place of the first batch in batchOffsets: 0 for the opaque list, the
    // number of opaque batches for the blended one.
    void drawMeshes(const std::vector<MeshBatch>& batches, std::size_t firstOffset) {
        for (std::size_t i = 0; i < batches.size(); ++i) {
            const MeshBatch& b = batches[i];
            // Unit 0 must be active before materialTexture() runs: a first load binds the new
            // texture to the active unit, and on unit 1 it would push out the shadow map.
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, materialTexture(b.texture));
            mesh.set("uUseTex", b.texture.empty() ? 0 : 1);
            mesh.set("uUnlit", b.unlit ? 1 : 0);
            drawBatch(b, batchOffsets[firstOffset + i]);
        }
    }

    void drawSky(const DrawList& list, const EyeView& eye) {
        glUseProgram(sky.id);
        sky.set("uInverseViewProj", glm::inverse(eye.viewProjection));
        sky.set("uZenith", linear(list.light.skyZenith));
        sky.set("uHorizon", linear(list.light.skyHorizon));
        sky.set("uGround", linear(list.light.groundAmbient));
        // Depth writing stays off until the end of the eye. The blended meshes, canvases and
        // billboards that follow are still hidden by opaque ones, but do not hide each other
        // through the depth buffer.
        glDepthMask(GL_FALSE);
        // The depth buffer was cleared to 1, so GL_LESS would reject a sky fragment lying exactly
        // on the far plane.
        glDepthFunc(GL_LEQUAL);
        glBindVertexArray(emptyVao);
        // One triangle with no vertex data: the vertex shader has to produce the positions by
        // itself.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls;
    }

    // Plain rectangles sample nothing, so they share the glyphs' texture and draw.
    GLuint quadTexture(const UiQuad& q) {
        if (q.kind == UiKind::Sprite)
            if (GLuint t = spriteTexture(q.sprite)) return t;
        return fontTexture ? fontTexture : white;
    }

    // Consecutive quads with one texture go in one instanced draw, in order.
    void drawQuads(const std::vector<UiQuad>& quads, const EyeView& eye) {
        if (quads.empty()) return;
        glUseProgram(ui.id);
        ui.set("uViewProj", eye.viewProjection);
        ui.set("uTex", 0);
        uiData.clear();
        // Two glyphs, a sprite and another glyph, for example, give runs starting at 0, 2 and 3,
        // and so three draws.
        std::vector<std::pair<std::size_t, GLuint>> runs;  // first quad, texture
        for (const UiQuad& q : quads) {
            GLuint tex = quadTexture(q);
            float kind = q.kind == UiKind::Glyph ? 2.0f : q.kind == UiKind::Sprite ? 1.0f : 0.0f;
            // Only neighbours are joined. Gathering all quads of one texture would change the
            // order of blending, and with it which quad appears on top.
            if (runs.empty() || runs.back().second != tex) runs.emplace_back(uiData.size(), tex);
            UiInstanceGpu g;
            putMat(g.model, q.model);
            put4(g.color, q.color);
            put4(g.uv, q.uv);
            // In order: the filled amount, the origin it fills from, 1 for clockwise, and the kind
            // as 0 for plain, 1 for sprite or 2 for glyph.
            put4(g.fill, glm::vec4{q.fill, static_cast<float>(q.fillOrigin), q.fillClockwise ? 1.0f : 0.0f, kind});
            uiData.push_back(g);
        }
        bindInstanceData(uiData.data(), uiData.size() * sizeof(UiInstanceGpu));
        glBindVertexArray(quad.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        glActiveTexture(GL_TEXTURE0);
        for (std::size_t r = 0; r < runs.size(); ++r) {
            // A run ends where the next one begins, and the last ends with the data.
            std::size_t end = r + 1 < runs.size() ? runs[r + 1].first : uiData.size();
            glBindTexture(GL_TEXTURE_2D, runs[r].second);
            // OpenGL ES 3.0 cannot start a draw at a chosen instance, so the attribute pointers
            // move to the run's first record instead.
            pointInstances(runs[r].first * sizeof(UiInstanceGpu), sizeof(UiInstanceGpu), {16, 4, 4, 4});
            glDrawElementsInstanced(GL_TRIANGLES, quad.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(end - runs[r].first));
            ++drawCalls;
        }
    }

    void drawBillboards(const DrawList& list, const EyeView& eye) {
        if (list.billboards.empty()) return;
        glUseProgram(billboard.id);
        billboard.set("uViewProj", eye.viewProjection);
        // The first two columns of the inverse view are the eye's right and up axes in world
        // space, which is what turns the quads towards the viewer.
        Mat4 inv = glm::inverse(eye.view);
        billboard.set("uRight", Vec3(inv[0]));
        billboard.set("uUp", Vec3(inv[1]));
        billboard.set("uTex", 0);
        glBindVertexArray(quad.vao);
        for (const BillboardBatch& b : list.billboards) {
            billboardData.clear();
            for (const Billboard& i : b.items) {
                BillboardGpu g;
                put4(g.posSize, glm::vec4{i.position, i.size});
                put4(g.color, i.color);
                g.cell = static_cast<float>(i.cell);
                billboardData.push_back(g);
            }
            GLuint tex = billboardTexture(b.texture);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
            billboard.set("uUseTex", tex ? 1 : 0);
            billboard.set("uGrid", Vec2{static_cast<float>(b.columns), static_cast<float>(b.rows)});
            // Additive batches add their colour to what is behind them and so only brighten; the
            // others cover it according to alpha.
            glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            bindInstanceData(billboardData.data(), billboardData.size() * sizeof(BillboardGpu));
            glBindVertexArray(quad.vao);
            // This record is shorter than the canvas one, so locations 6 to 9 of the shared quad
            // VAO end up switched off; drawQuads() turns them on again through its own call.
            pointInstances(0, sizeof(BillboardGpu), {4, 4, 1});
            glDrawElementsInstanced(GL_TRIANGLES, quad.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.items.size()));
            ++drawCalls;
        }
        // The overlay quads are drawn next and rely on ordinary alpha blending.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    // Draws one eye from opaque to overlay. The order matters: later passes test against the depth
    // of the opaque one and blend over its colours.
    void drawEye(const DrawList& list, const EyeView& eye, Target& target, const Mat4& sun, bool shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, target.w, target.h);
        // Desktop GL converts to sRGB only when asked; GLES always does for sRGB targets.
        if (desktop) glEnable(GL_FRAMEBUFFER_SRGB);
        glEnable(GL_DEPTH_TEST);
        // drawSky() leaves GL_LEQUAL and a closed depth mask behind, so both are set again for the
        // next eye, before the clear.
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        glUseProgram(mesh.id);
        setLight(list, eye, sun, shadows);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        // The shadow pass may have been skipped, and the previous eye may have left quads or
        // billboards in the shared buffer, so the mesh instances are sent again.
        bindInstanceData(meshData.data(), meshData.size() * sizeof(MeshInstanceGpu));
        drawMeshes(list.opaque, 0);
        // Coming after the opaque meshes, the sky costs no shading where they already cover the
        // view.
        drawSky(list, eye);

        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (!list.blended.empty()) {
            // The sky switched programs. The uniforms from setLight() belong to the mesh program
            // and are still set.
            glUseProgram(mesh.id);
            bindInstanceData(meshData.data(), meshData.size() * sizeof(MeshInstanceGpu));
            drawMeshes(list.blended, list.opaque.size());
        }
        // Canvases are seen from either side and never hide each other's layers.
        glDisable(GL_CULL_FACE);
        drawQuads(list.ui, eye);
        drawBillboards(list, eye);
        // Without the depth test the overlay appears over everything, however near the scene
        // comes.
        glDisable(GL_DEPTH_TEST);
        drawQuads(list.overlay, eye);
        glDepthMask(GL_TRUE);
    }

    void composeEyes(const DrawList& list, const ViewConfig& config, int count) {
        const bool headset = !config.headsetEyes.empty();
        glBindFramebuffer(GL_FRAMEBUFFER, headset ? config.headsetFramebuffer : 0);
        // With the conversion off, the values the compose shader writes reach the framebuffer
        // unchanged.
        if (desktop) glDisable(GL_FRAMEBUFFER_SRGB);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // The whole framebuffer is cleared first, so whatever the eyes' viewports leave uncovered
        // is black.
        glViewport(0, 0, config.windowWidth, config.windowHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(compose.id);
        compose.set("uEye", 0);
        glBindVertexArray(emptyVao);
        glActiveTexture(GL_TEXTURE0);
        bool stereo = count == 2;
        // Width over height of one eye's share of the window: at 1280 by 720 it is 0.889 for a
        // stereo pair and 1.778 for the flat view.
        float halfAspect = (stereo ? 0.5f : 1.0f) * static_cast<float>(config.windowWidth) /
                           static_cast<float>(std::max(1, config.windowHeight));
        const int half = config.windowWidth / 2;
        for (int e = 0; e < count; ++e) {
            glBindTexture(GL_TEXTURE_2D, eyes[e].color);
            float aspect = halfAspect;
            if (headset) {
                const HeadsetEye& eye = config.headsetEyes[static_cast<std::size_t>(e)];
                glViewport(eye.x, eye.y, eye.width, eye.height);
                aspect = static_cast<float>(eye.width) / static_cast<float>(std::max(1, eye.height));
            } else if (stereo) {
                // The right eye takes the odd column: a width of 1281 splits into 640 and 641.
                glViewport(e * half, 0, e == 0 ? half : config.windowWidth - half, config.windowHeight);
            }
            compose.set("uRect", glm::vec4{-1, -1, 1, 1});
            // Lens correction applies to the viewer's pair only. A headset corrects for itself and
            // the flat view needs none, so both get zeros.
            compose.set("uK", stereo && !headset ? Vec2{config.stereo.k1, config.stereo.k2} : Vec2{0, 0});
            compose.set("uAspect", aspect);
            // Element [1][1] of a perspective projection is one over the tangent of half the
            // vertical field of view. Inverting it gives that tangent, for example 1 for a field
            // of 90 degrees.
            compose.set("uTanHalf", 1.0f / list.eyes[static_cast<std::size_t>(e)].projection[1][1]);
            compose.set("uVignette", config.vignette);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++drawCalls;
        }
    }

    void submit(const DrawList& list, const ViewConfig& config) {
        // Reset before the early returns, so a frame that draws nothing reports zero calls.
        drawCalls = 0;
        // A minimised window has nothing to show, and no target can be that small.
        if (config.windowWidth <= 0 || config.windowHeight <= 0) return;
        // There are two targets, so further eyes are dropped. With a headset the same index reads
        // list.eyes and config.headsetEyes, so the list must have been built from this same
        // config.
        const int count = static_cast<int>(std::min<std::size_t>(list.eyes.size(), 2));
        // No eyes means there was no main camera; the window is cleared to black so that no old
        // picture stays.
        if (count == 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, config.windowWidth, config.windowHeight);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        // Has to come first, because the shadow pass and the eyes both read the offsets it fills.
        uploadMeshInstances(list);
        Mat4 sun = sunViewProjection(list);
        bool shadows = drawShadows(list, sun);
        for (int e = 0; e < count; ++e) {
            if (!config.headsetEyes.empty()) {
                const HeadsetEye& eye = config.headsetEyes[static_cast<std::size_t>(e)];
                // A framebuffer cannot be complete with a side of zero, so an empty headset
                // viewport still gets one pixel.
                ensureTarget(eyes[e], std::max(1, eye.width), std::max(1, eye.height));
            } else if (config.mode == ViewMode::Stereo) {
                ensureTarget(eyes[e], config.eyeWidth, config.eyeHeight);
            } else {
                ensureTarget(eyes[e], config.windowWidth, config.windowHeight);
            }
            drawEye(list, list.eyes[static_cast<std::size_t>(e)], eyes[e], sun, shadows);
        }
        composeEyes(list, config, count);
    }
};

GlRenderer::GlRenderer(RenderResources& resources, const FontAtlas* font)
    : impl_(std::make_unique<Impl>(resources, font)) {}
// Defaulted here, where Impl is a complete type, because the unique_ptr must be able to delete it.
GlRenderer::~GlRenderer() = default;

void GlRenderer::submit(const DrawList& list, const ViewConfig& config) { impl_->submit(list, config); }

// Reads the window's framebuffer from its lower left corner and returns RGBA rows from the top.
// Call it before the buffers are swapped, since the back buffer's contents are undefined
// afterwards.
std::vector<std::uint8_t> GlRenderer::readPixels(int width, int height) const {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<std::uint8_t> rows(px.size());
    const auto stride = static_cast<std::size_t>(width * 4);
    // GL delivers the bottom row first. With a height of 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rows[static_cast<std::size_t>(y) * stride], &px[static_cast<std::size_t>(height - 1 - y) * stride], stride);
    return rows;
}

std::size_t GlRenderer::lastDrawCalls() const { return impl_->drawCalls; }

}  // namespace dm
