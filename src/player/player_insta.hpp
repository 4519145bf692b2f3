// PlayerInsta: shows or hides the figure's customisation parts by the saved
// per-item flags, once at start.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class PlayerInsta : public Component {
public:
    // One entry per flag index, 0 to 16.
    std::vector<Ref<SceneObject>> parts;

    void start() override;
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
