// The scene walk behind each frame's draw list.
#include "platform/render/draw_list_builder.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/billboard_renderer.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/drawn_pose.hpp"
#include "platform/render/font_atlas.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/render_resources.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_lighting.hpp"
#include "platform/settings/player_settings.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace dm {

namespace {

// Text height in world units per point of font size, before the object's scale.
constexpr float kWorldUnitsPerPoint = 0.005f;

// The layers of things the player judges distance to: their shadows show where they are.
constexpr std::array<std::string_view, 5> kShadowLayers{"Player", "Enemy", "PlayerProjectile", "EnemyProjectile",
                                                        "Pickup"};

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The player's colour-blind safe shots: vermillion against sky blue (Okabe and
// Ito's palette), told apart by every common kind of colour blindness.
constexpr Color kSafeEnemyShot{0.835f, 0.369f, 0.0f, 1};
constexpr Color kSafePlayerShot{0.337f, 0.706f, 0.914f, 1};

Color recoloured(Color own, Color safe) { return {safe.r, safe.g, safe.b, own.a}; }

}  // namespace

struct DrawListBuilder::Walk {
    Walk(const World& w, DrawList& o) : world(w), out(o) {}
    const World& world;
    DrawList& out;
    std::uint32_t shadowMask = 0;
    // With the safe shot palette: the shots' layers, else -1.
    int enemyShotLayer = -1;
    int playerShotLayer = -1;
    // The safe colour of the shot being walked: a shot's meshes and effects sit on
    // children that keep the default layer, so the shot's own layer decides.
    const Color* shotColour = nullptr;
    // The object that carries the camera: canvases under it are the heads-up display.
    const SceneObject* rig = nullptr;
    int canvasOrder = 0;
    bool inCanvas = false;
    bool inRig = false;
    bool lightFound = false;
    struct Ordered {
        int order;
        std::size_t seq;
        UiQuad quad;
    };
    std::vector<Ordered> canvasQuads;
    std::vector<Ordered> hudQuads;
};

namespace {

// Panels stack by sorting order; within one, the scene order puts children over parents.
template <class Ordered>
void stackCanvases(std::vector<Ordered>& quads, std::vector<UiQuad>& into, std::vector<UiQuad>::iterator at) {
    std::stable_sort(quads.begin(), quads.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    std::vector<UiQuad> stacked;
    stacked.reserve(quads.size());
    for (auto& q : quads) stacked.push_back(std::move(q.quad));
    into.insert(at, std::make_move_iterator(stacked.begin()), std::make_move_iterator(stacked.end()));
}

}  // namespace

DrawListBuilder::DrawListBuilder(RenderResources& resources, const FontAtlas* font) : resources_(resources), font_(font) {}

void DrawListBuilder::build(const World& world, const ViewConfig& config, DrawList& out) {
    ++frame_;
    out.clear();
    for (auto& [key, b] : batches_) b.instances.clear();
    const Camera* cam = Camera::main(world);
    if (!cam) return;
    out.eyes = eyeViews(*cam, config);
    Walk w{world, out};
    const SceneObject& camera = cam->object();
    w.rig = camera.parent() ? camera.parent() : &camera;
    for (std::string_view name : kShadowLayers)
        if (int layer = world.settings().layerIndex(name); layer >= 0) w.shadowMask |= 1u << layer;
    if (playerSettings(world).values().shotPalette == 1) {
        w.enemyShotLayer = world.settings().layerIndex("EnemyProjectile");
        w.playerShotLayer = world.settings().layerIndex("PlayerProjectile");
    }
    for (const auto& root : world.roots()) visit(*root, w);
    stackCanvases(w.canvasQuads, out.ui, out.ui.end());
    // The heads-up display rides with the view: nothing in the world may hide it (a
    // wall beside a camera pulled in close would cut the defeat screen's buttons
    // off). It goes over the world, under the reticle.
    stackCanvases(w.hudQuads, out.overlay, out.overlay.begin());
    collectBatches(out);
    // Forget the layouts of texts that were not drawn this frame (gone, or hidden).
    std::erase_if(layouts_, [this](const auto& entry) { return entry.second.frame != frame_; });
}

void DrawListBuilder::visit(const SceneObject& o, Walk& w) {
    if (!o.activeInHierarchy() || o.removalPending()) return;
    const bool wasInCanvas = w.inCanvas;
    const bool wasInRig = w.inRig;
    const int wasOrder = w.canvasOrder;
    const Color* wasShotColour = w.shotColour;
    if (&o == w.rig) w.inRig = true;
    if (o.layer() == w.enemyShotLayer) w.shotColour = &kSafeEnemyShot;
    if (o.layer() == w.playerShotLayer) w.shotColour = &kSafePlayerShot;
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* canvas = dynamic_cast<const Canvas*>(c.get())) {
            w.inCanvas = true;
            w.canvasOrder = canvas->sortingOrder;
        }
    }
    for (const auto& c : o.components()) {
        if (!c->isActiveAndEnabled()) continue;
        const Component* comp = c.get();
        if (auto* r = dynamic_cast<const Renderer*>(comp)) addMesh(*r, w);
        else if (auto* g = dynamic_cast<const Graphic*>(comp)) {
            // Graphics outside any canvas are the gaze reticle: drawn over the world.
            if (!w.inCanvas) {
                addGraphic(*g, w, w.out.overlay);
            } else {
                std::vector<UiQuad> quads;
                addGraphic(*g, w, quads);
                auto& stack = w.inRig ? w.hudQuads : w.canvasQuads;
                for (UiQuad& q : quads) stack.push_back({w.canvasOrder, stack.size(), std::move(q)});
            }
        } else if (auto* p = dynamic_cast<const ParticleSystem*>(comp)) {
            addParticles(*p, w);
        } else if (auto* b = dynamic_cast<const BillboardRenderer*>(comp)) {
            if (!b->batch.items.empty()) w.out.billboards.push_back(b->batch);
        } else if (auto* l = dynamic_cast<const SceneLighting*>(comp); l && !w.lightFound) {
            w.out.light = l->light;
            w.out.light.sunDirection = glm::normalize(l->light.sunDirection);
            w.lightFound = true;
        }
    }
    for (const auto& child : o.children()) visit(*child, w);
    w.inCanvas = wasInCanvas;
    w.inRig = wasInRig;
    w.shotColour = wasShotColour;
    w.canvasOrder = wasOrder;
}

void DrawListBuilder::addMesh(const Renderer& r, Walk& w) {
    if (r.mesh.empty()) return;  // content that names no mesh draws nothing
    const MeshData& mesh = resources_.mesh(r.mesh);
    // The animated pose and the mesh's place in its object: the transform alone
    // would draw a wall's unit cube at one metre.
    Mat4 model = drawnMeshMatrix(r, w.world.time().time());
    Vec3 scale{glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))};
    Vec3 centre = Vec3(model * glm::vec4(mesh.boundsCentre(), 1));
    float radius = mesh.boundsRadius() * std::max({scale.x, scale.y, scale.z});
    static const Material plain;
    const Material& m = r.drawnMaterial() ? *r.drawnMaterial() : plain;
    const bool blended = m.color.a < 1;
    const bool shadow = !blended && !m.unlit && ((w.shadowMask >> r.object().layer()) & 1u);
    bool seen = std::any_of(w.out.eyes.begin(), w.out.eyes.end(), [&](const EyeView& e) { return e.sees(centre, radius); });
    // A caster just out of sight can still throw its shadow into view.
    if (!seen && shadow) seen = glm::length(centre - w.out.eyes.front().position) < w.out.light.shadowDistance + radius;
    if (!seen) {
        ++w.out.culled;
        return;
    }
    key_.assign(r.mesh);
    key_ += '|';
    key_ += m.mainTexture;
    key_ += blended ? "|b" : "|o";
    key_ += m.unlit ? 'u' : 'l';
    key_ += shadow ? 's' : 'n';
    auto it = batches_.find(key_);
    if (it == batches_.end()) {
        MeshBatch b;
        b.mesh = r.mesh;
        b.texture = m.mainTexture;
        b.unlit = m.unlit;
        b.blended = blended;
        b.castsShadow = shadow;
        it = batches_.emplace(key_, std::move(b)).first;
    }
    MeshInstance inst;
    inst.model = model;
    inst.color = m.color;
    inst.emission = m.emissionColor;
    if (w.shotColour) {
        const Color safe = *w.shotColour;
        const float glow = std::max({m.emissionColor.r, m.emissionColor.g, m.emissionColor.b});
        inst.color = recoloured(m.color, safe);
        inst.emission = {safe.r * glow, safe.g * glow, safe.b * glow, m.emissionColor.a};
    }
    inst.uvOffsetScale = {m.mainTextureOffset.x, m.mainTextureOffset.y, m.mainTextureScale.x, m.mainTextureScale.y};
    inst.depth = glm::length(centre - w.out.eyes.front().position);
    it->second.instances.push_back(inst);
}

// Effects sharing a texture and blending share one batch: one draw for every
// spark of the frame.
void DrawListBuilder::addParticles(const ParticleSystem& p, Walk& w) {
    if (p.liveCount() == 0) return;
    auto& batches = w.out.billboards;
    auto it = std::find_if(batches.begin(), batches.end(), [&](const BillboardBatch& b) {
        return b.texture == p.texture && b.additive == p.additive && b.columns == 1 && b.rows == 1;
    });
    if (it == batches.end()) {
        BillboardBatch b;
        b.texture = p.texture;
        b.additive = p.additive;
        it = batches.insert(batches.end(), std::move(b));
    }
    const std::size_t first = it->items.size();
    p.appendBillboards(it->items);
    if (w.shotColour)
        for (std::size_t i = first; i < it->items.size(); ++i) it->items[i].color = recoloured(it->items[i].color, *w.shotColour);
}

void DrawListBuilder::addGraphic(const Graphic& g, Walk& w, std::vector<UiQuad>& into) {
    const Transform& t = g.transform();
    Vec3 scale = t.lossyScale();
    Mat4 rect = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation()) *
                glm::scale(Mat4(1), {g.width * scale.x, g.height * scale.y, 1});
    Color tint = g.tint();
    // A button on the same object shows its pressed colour for a moment after a press.
    if (auto* s = g.object().getComponent<Selectable>(); s && s->targetGraphic.get() == &g)
        tint = s->stateColor(w.world.time().realTime());
    Color color = times(g.color, tint);
    if (auto* text = dynamic_cast<const Text*>(&g)) {
        addText(*text, rect, color, into);
        return;
    }
    UiQuad q;
    q.model = rect;
    q.color = color;
    if (auto* img = dynamic_cast<const Image*>(&g)) {
        q.fill = img->fillAmount();
        q.fillOrigin = img->fillOrigin;
        q.fillClockwise = img->fillClockwise;
        // A sprite whose art is not there yet shows its colour.
        if (!img->sprite.empty() && (img->sprite == "disc" || !resources_.spriteFile(img->sprite).empty())) {
            q.kind = UiKind::Sprite;
            q.sprite = img->sprite;
        }
    }
    if (q.fill <= 0 || color.a <= 0) return;
    into.push_back(std::move(q));
}

// Lines break at spaces to fit the width and are dropped once the height is full;
// the block sits centred vertically, each line placed by the alignment. Glyph boxes
// are placed in the rectangle's unit space (-0.5..0.5) and cut where they leave it.
std::vector<DrawListBuilder::GlyphBox> DrawListBuilder::layoutText(const Text& t, float rectW, float rectH) const {
    std::vector<GlyphBox> boxes;
    const float em = t.shownFontSize() * kWorldUnitsPerPoint * std::fabs(t.transform().lossyScale().y);
    const float lineH = font_->lineHeight() * em;
    std::u32string text = decodeUtf8(t.text);
    auto width = [&](std::size_t from, std::size_t to) {
        float x = 0;
        for (std::size_t i = from; i < to; ++i) x += font_->glyph(text[i]).advance * em;
        return x;
    };
    // Break into lines: explicit newlines, then the last space that still fits.
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::size_t lineStart = start;
        while (width(lineStart, end) > rectW) {
            std::size_t cut = end;
            while (cut > lineStart && !(text[cut - 1] == U' ' && width(lineStart, cut - 1) <= rectW)) --cut;
            if (cut == lineStart) break;  // one word wider than the box: it is clipped
            lines.emplace_back(lineStart, cut - 1);
            lineStart = cut;
        }
        lines.emplace_back(lineStart, end);
        start = end + 1;
    }
    const auto fitting = std::min(lines.size(), static_cast<std::size_t>(std::max(1.0f, std::floor(rectH / lineH))));
    lines.resize(fitting);
    const float blockH = lineH * static_cast<float>(lines.size());
    const Vec2 half{rectW * 0.5f, rectH * 0.5f};
    float baseline = blockH * 0.5f - font_->ascent() * em;
    for (auto [from, to] : lines) {
        float lineW = width(from, to);
        float x = t.alignment == "left" ? -half.x : t.alignment == "right" ? half.x - lineW : -lineW * 0.5f;
        for (std::size_t i = from; i < to; ++i) {
            const Glyph& g = font_->glyph(text[i]);
            Vec2 lo{x + g.offset.x * em, baseline + g.offset.y * em};
            Vec2 hi = lo + g.size * em;
            x += g.advance * em;
            if (g.size.x <= 0) continue;
            // Cut the glyph's box (its distance-field margin, or a word too wide) at
            // the rectangle, moving its atlas corners along.
            Vec2 cutLo = glm::max(lo, -half), cutHi = glm::min(hi, half);
            if (cutLo.x >= cutHi.x || cutLo.y >= cutHi.y) continue;
            Vec2 uvLo{g.uv.x, g.uv.y}, uvSize{g.uv.z - g.uv.x, g.uv.w - g.uv.y};
            Vec2 a = uvLo + (cutLo - lo) / (hi - lo) * uvSize, b = uvLo + (cutHi - lo) / (hi - lo) * uvSize;
            Vec2 c = (cutLo + cutHi) * 0.5f, size = cutHi - cutLo;
            boxes.push_back({{c.x / rectW, c.y / rectH}, {size.x / rectW, size.y / rectH}, {a.x, a.y, b.x, b.y}});
        }
        baseline -= lineH;
    }
    return boxes;
}

// Layouts are kept while a text's words, size and box stay the same: most labels
// never change, and laying out every frame is most of the menu's cost.
void DrawListBuilder::addText(const Text& t, const Mat4& rect, Color color, std::vector<UiQuad>& into) {
    if (!font_ || t.text.empty() || color.a <= 0) return;
    const Vec3 scale = t.transform().lossyScale();
    const float rectW = t.width * std::fabs(scale.x), rectH = t.height * std::fabs(scale.y);
    if (rectW <= 0 || rectH <= 0) return;
    TextLayout& layout = layouts_[&t];
    const float size = t.shownFontSize();  // the player's text size changes it while the game runs
    if (layout.text != t.text || layout.fontSize != size || layout.width != rectW || layout.height != rectH ||
        layout.alignment != t.alignment || layout.emScale != std::fabs(scale.y)) {
        layout = {t.text, size, rectW, rectH, t.alignment, std::fabs(scale.y), layoutText(t, rectW, rectH), 0};
    }
    layout.frame = frame_;
    for (const GlyphBox& box : layout.boxes) {
        UiQuad q;
        q.kind = UiKind::Glyph;
        q.color = color;
        q.uv = box.uv;
        q.model = rect * glm::translate(Mat4(1), {box.centre.x, box.centre.y, 0}) *
                  glm::scale(Mat4(1), {box.size.x, box.size.y, 1});
        into.push_back(std::move(q));
    }
}

void DrawListBuilder::collectBatches(DrawList& out) {
    for (auto& [key, b] : batches_) {
        if (b.instances.empty()) continue;
        if (b.blended) {
            // Far to near, so each blends over what lies behind it.
            std::sort(b.instances.begin(), b.instances.end(),
                      [](const MeshInstance& a, const MeshInstance& c) { return a.depth > c.depth; });
            out.blended.push_back(b);
        } else {
            out.opaque.push_back(b);
        }
    }
    // Blended batches far to near by their farthest member.
    std::sort(out.blended.begin(), out.blended.end(),
              [](const MeshBatch& a, const MeshBatch& c) { return a.instances.front().depth > c.instances.front().depth; });
}

}  // namespace dm
