// Turns the scene into a frame's draw list: the eye views of the main camera, the
// visible mesh renderers grouped by mesh and material kind, the canvases in their
// order, the reticle over everything, and the billboard batches.
#pragma once

#include "platform/render/draw_list.hpp"
#include "platform/render/eye_views.hpp"

#include <cstdint>
#include <map>
#include <vector>
#include <string>

namespace dm {

class World;
class SceneObject;
class RenderResources;
class FontAtlas;
class Renderer;
class ParticleSystem;
class Graphic;
class Text;

class DrawListBuilder {
public:
    // Without a font, texts draw nothing.
    DrawListBuilder(RenderResources& resources, const FontAtlas* font);

    // Fills `out` (cleared first). Without a main camera there is nothing to see.
    void build(const World& world, const ViewConfig& config, DrawList& out);

private:
    struct Walk;
    void visit(const SceneObject& o, Walk& w);
    void addMesh(const Renderer& r, Walk& w);
    void addParticles(const ParticleSystem& p, Walk& w);
    void addGraphic(const Graphic& g, Walk& w, std::vector<UiQuad>& into);
    struct GlyphBox {
        Vec2 centre;  // in the text rectangle's unit square
        Vec2 size;
        glm::vec4 uv;
    };
    struct TextLayout {
        std::string text;
        float fontSize = 0;  // as drawn
        float width = 0, height = 0;
        std::string alignment;
        float emScale = 0;
        std::vector<GlyphBox> boxes;
        std::uint64_t frame = 0;
    };
    void addText(const Text& t, const Mat4& rect, Color color, std::vector<UiQuad>& into);
    std::vector<GlyphBox> layoutText(const Text& t, float rectW, float rectH) const;
    void collectBatches(DrawList& out);

    RenderResources& resources_;
    const FontAtlas* font_;
    // Batches persist between frames so their instance storage is reused.
    std::map<std::string, MeshBatch, std::less<>> batches_;
    std::string key_;
    std::map<const Text*, TextLayout> layouts_;
    std::uint64_t frame_ = 0;
};

}  // namespace dm
