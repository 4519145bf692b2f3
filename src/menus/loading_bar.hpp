// A timed progress bar: fills the image on its own object over five seconds of
// game time, then opens the menu.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class Image;

class loading : public Component {
public:
    Ref<Image> timerBar;  // the image on this object, found at start
    float maxTime = 0;
    float timerLeft = 0;  // seconds elapsed, despite the name

    void start() override;
    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
