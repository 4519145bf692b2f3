// Removes its object a fixed time after it starts. Fired shots carry one in their
// templates: nothing in their own rules ever removes them, and a held trigger
// would otherwise pile them up in the level.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Lifetime : public Component {
public:
    // Seconds of game time from start to removal.
    float seconds = 5;

    void start() override;
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
