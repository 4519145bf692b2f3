// A ranged enemy that stands its ground: faces a player in range and fires
// three-shot bursts on a fixed rhythm, with no line-of-sight test.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

// Layout: the object itself turns level; its child 0 is the aimed upper part.
class EnemyAI1 : public Component {
public:
    Ref<SceneObject> target;
    float range = 12;
    TemplateRef projectile;
    Ref<SceneObject> spawnPoint;

    void start() override;
    void update() override;
    void describe(Fields& f) override;

    void TargetingSystem();
    void Shoot();

private:
    bool inRange() const;
    void fireOne();
    Routine shootburst();
};

}  // namespace dm
