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
// Consecutive quads of one texture go in one draw; plain rectangles share the
// font's, since they sample none.
std::size_t runs(const std::vector<UiQuad>& quads) {
    std::size_t n = 0;
    const UiQuad* prev = nullptr;
    auto sprite = [](const UiQuad& q) { return q.kind == UiKind::Sprite ? std::string_view(q.sprite) : std::string_view(); };
    for (const UiQuad& q : quads) {
        bool same = prev && sprite(*prev) == sprite(q);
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
