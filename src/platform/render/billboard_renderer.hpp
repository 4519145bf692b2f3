// A batch of camera-facing quads an effect fills each frame (particles, sparks):
// the renderer draws all of one batch in a single instanced draw.
#pragma once

#include "platform/core/component.hpp"
#include "platform/render/draw_list.hpp"

namespace dm {

class BillboardRenderer : public Component {
public:
    // The simulation writes `batch.items` in world space; texture, grid and blending
    // come from content.
    BillboardBatch batch;

    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
