// Oldplayercontroller: the early keyboard controller. W, A, S, D walk at a fixed
// speed in the own axes, Space pushes the body up, and an integer health counts
// pick-ups, mines and hits.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Animator;
class Image;
class Rigidbody;

class Oldplayercontroller : public Component {
public:
    Ref<Animator> anim;
    Ref<Rigidbody> rb;
    int jumpforce = 0;
    int Health = 100;
    Ref<Image> health;
    // Set by landing and never cleared: Space pushes in the air too.
    int isgrounded = 1;

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    void walk();
    void jump();
    void pickHealth(SceneObject& pickup);
    void stepOnMine(SceneObject& mine);
    Routine pickupPause();
    Routine mineBlast(Ref<SceneObject> mine);
};

}  // namespace dm
