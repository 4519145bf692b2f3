// The patrolling enemy: walks its waypoints in a cycle; once it sees the player
// within its look radius it chases, stops short, faces the player and shoots.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class Animator;
class NavMeshAgent;

class EnemyAI2_withWaypoints : public Component {
public:
    float lookRadius = 10;
    float shootingRange = 0;
    TemplateRef projectile;
    Ref<SceneObject> spawnPoint;
    std::vector<Ref<SceneObject>> patrolPoints;
    int nextPoint = 0;
    float reload = 0.4f;
    bool hitPlayer = false;
    int rayflag = 0;
    int health = 0;
    int distanceFromPlayer = 0;
    Ref<SceneObject> target;
    Ref<NavMeshAgent> agent;
    Ref<Animator> anim;
    int shootflag = 1;
    Ref<SceneObject> shooteffect;

    void start() override;
    void update() override;
    void describe(Fields& f) override;

private:
    void statePatrolling();
    void raycasting();
    Routine raycastWait();
    void shoot();
    Routine shooting();
    void showMoving();
    void setShooting(bool firing);
};

}  // namespace dm
