// A level button of the menu: shows lock, level number and stars from the saved
// keys, and starts its level when pressed.
#pragma once

#include "platform/core/component.hpp"

namespace dm {

class PrefStore;

// Layout: the Button on this object; child 1 the lock mark; child 0 the plate,
// whose child 0 holds the number Text and children 2 to 4 the star marks.
class LevelIndicator : public Component {
public:
    // Key index of the level: level number + 25.
    int levelno = 0;

    void start() override;
    // Records the level in "curlvl" and opens the level scene.
    void PlayLevel();

    void describe(Fields& f) override;

    // The menu's choice of a level: what PlayLevel records in "curlvl".
    static void recordChoice(PrefStore& store, int levelno);
};

}  // namespace dm
