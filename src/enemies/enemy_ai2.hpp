// The chaser: walks to the player whenever the player is within its look radius,
// and faces the player once within the agent's stopping distance.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class NavMeshAgent;

class EnemyAI2 : public Component {
public:
    float lookRadius = 10;
    // The player's object, set in the scene; a template copy finds it by tag.
    Ref<SceneObject> target;
    Ref<NavMeshAgent> agent;

    void start() override;
    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
