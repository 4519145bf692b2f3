// Switches its object off a fixed time after each switch-on. One-shot effects that
// the game only ever switches on (the pick-up chimes) carry one, so the next
// switch-on plays them again.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"

namespace dm {

class DisableAfter : public Component {
public:
    // Seconds of game time from switch-on to switch-off.
    float seconds = 1;

    void onEnable() override;
    void describe(Fields& f) override;
    std::string validate() const override;

private:
    Routine switchOff();
};

}  // namespace dm
