// Clearing and counting a frame's draw list.
#include "platform/render/draw_list.hpp"

namespace dm {

void DrawList::clear() {
    eyes.clear();
    light = Lighting{};
    opaque.clear();
    blended.clear();
    ui.clear();
    overlay.clear();
    billboards.clear();
    culled = 0;
}

namespace {
// Consecutive quads of one texture go in one draw.
std::size_t runs(const std::vector<UiQuad>& quads) {
    std::size_t n = 0;
    const UiQuad* prev = nullptr;
    for (const UiQuad& q : quads) {
        bool same = prev && prev->kind == q.kind && (q.kind != UiKind::Sprite || prev->sprite == q.sprite);
        if (!same) ++n;
        prev = &q;
    }
    return n;
}
}  // namespace

std::size_t DrawList::drawCallsPerEye() const {
    return 1 + opaque.size() + blended.size() + runs(ui) + runs(overlay) + billboards.size();
}

std::size_t DrawList::shadowDrawCalls() const {
    std::size_t n = 0;
    for (const MeshBatch& b : opaque)
        if (b.castsShadow) ++n;
    return n;
}

}  // namespace dm
