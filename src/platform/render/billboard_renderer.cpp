// Billboard batch fields.
#include "platform/render/billboard_renderer.hpp"

#include "platform/content/fields.hpp"

namespace dm {

void BillboardRenderer::describe(Fields& f) {
    f.field("texture", batch.texture);
    f.field("columns", batch.columns);
    f.field("rows", batch.rows);
    f.field("additive", batch.additive);
}

std::string BillboardRenderer::validate() const {
    // Both counts default to 1, which makes the whole texture one cell; a 0 or a negative number
    // in either is refused.
    if (batch.columns < 1 || batch.rows < 1) return "columns and rows must be at least 1";
    return {};
}

}  // namespace dm
