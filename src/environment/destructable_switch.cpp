// DestructableSwitch: any removal counts, a shot or the end of the scene.
#include "environment/destructable_switch.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

void DestructableSwitch::onDestroy() {
    if (SceneObject* field = LightningField.get()) field->setActive(false);
}

void DestructableSwitch::describe(Fields& f) { f.field("LightningField", LightningField); }

}  // namespace dm
