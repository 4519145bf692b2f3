// DestructableSwitch: any removal counts, a shot or the end of the scene.
#include "environment/destructable_switch.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

void DestructableSwitch::onDestroy() {
    SceneObject* field = LightningField.get();
    traceEvent("switch", {{"field", field ? field->path() : std::string()}});
    if (field) field->setActive(false);
}

void DestructableSwitch::describe(Fields& f) { f.field("LightningField", LightningField); }

}  // namespace dm
