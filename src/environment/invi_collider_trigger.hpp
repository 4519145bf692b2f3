// InviColliderTrigger: while the player is in this volume a platform's mesh collider
// is off, so the player passes through the platform.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class InviColliderTrigger : public Component {
public:
    Ref<SceneObject> _platformForInvi;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void describe(Fields& f) override;

private:
    void setPlatformSolid(bool solid);
};

}  // namespace dm
