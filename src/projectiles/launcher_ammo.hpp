// An enemy launcher shell: a light push toward the level's "Target" object; on any
// contact it bursts in place, grows its sphere collider and is removed 1 s later.
// It hurts nobody by itself.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class launcherAmmo : public Component {
public:
    Ref<SceneObject> sfx;
    Ref<SceneObject> sfxmissile;
    Ref<Rigidbody> rb;
    Ref<SceneObject> target;
    Vec3 stationary{0, 0, 0};

    void start() override;
    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;

private:
    Routine destrcour();
};

}  // namespace dm
