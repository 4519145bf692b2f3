// A canvas: the root of a world-space UI panel in the headset. The graphics under
// it belong to it (up to a nested canvas), and its sorting order stacks panels.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class Canvas : public Component {
public:
    int sortingOrder = 0;  // higher is drawn later, on top

    void describe(Fields& f) override;
};

}  // namespace dm
