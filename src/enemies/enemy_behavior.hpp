// The two-point walker: flips its destination between two points every half
// second, and is knocked about by bumping into an object tagged "player".
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class NavMeshAgent;

class enemyBehavior : public Component {
public:
    Ref<NavMeshAgent> agent;
    Ref<SceneObject> pointA;
    Ref<SceneObject> pointB;
    bool inA = false;

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    void patrol();
    void headFor(const Ref<SceneObject>& point);
};

}  // namespace dm
