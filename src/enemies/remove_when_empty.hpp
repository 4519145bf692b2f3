// Removes its object once the object has no children left. The arena's wave
// enemies come wrapped (the spawner finds the enemy on the first child); an enemy
// removes only its own object, so without this every kill would leave an empty
// wrapper behind, and an endless arena would gather them for ever.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class RemoveWhenEmpty : public Component {
public:
    void update() override;
    void describe(Fields&) override {}
};

}  // namespace dm
