// The closing text: rises steadily, and once high enough shows the closing
// caption and returns to the menu five seconds later.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class endscene : public Component {
public:
    Ref<SceneObject> TheEnd;
    float TextSpeed = 25;  // units per second
    // Nothing reads it. It takes the name of the start callback, so it is
    // cleared at creation instead.
    bool start = false;

    void awake() override;
    void update() override;
    void describe(Fields& f) override;

private:
    Routine End();
    bool ending_ = false;
};

}  // namespace dm
