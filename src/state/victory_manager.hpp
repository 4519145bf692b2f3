// The exit of a level: puts the player at the level's start, and when the player
// touches it counts the stars, pays and saves the reward, records the best stars,
// unlocks the next level, freezes for a moment and leaves for the menu (or, after
// the last level, the ending).
#pragma once

#include "platform/core/component.hpp"

#include <vector>

namespace dm {

// Layout of victorycanv: child 5 is the stars group (children 0 and 1 its second
// and third star images); child 0 of child 6 holds the reward Text.
class VictoryManager : public Component {
public:
    Ref<SceneObject> startPoint;
    bool allEnemiesDead = false;
    std::vector<Ref<SceneObject>> EnemiesLeft;
    bool allPanelsActivated = false;
    std::vector<Ref<SceneObject>> ActivePanels;
    Ref<SceneObject> victorycanv;
    Ref<SceneObject> blur;
    int starmoneys = 0;
    int starearned = 0;
    // Key index of the level: "curlvl" + 25.
    int levelno = 0;
    int unlockLevel = 0;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    // What a beginning contact does, given the other side's object.
    void exitTouched(SceneObject& other);

    void describe(Fields& f) override;

private:
    void startPlayerAt();
    void VictoryScreen(SceneObject& other);
    void starsCheck();
    void recordStars(int previousBest, SceneObject& starsGroup);
    void payReward(SceneObject& canvas);
    Routine FreezeTime();
    void Loadscene();
};

}  // namespace dm
