// InviColliderTrigger: entries are not counted, so the first exit makes the platform
// solid again even if another player collider is still inside.
#include "environment/invi_collider_trigger.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/mesh_collider.hpp"

namespace dm {

void InviColliderTrigger::onTriggerEnter(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    log("Enter Trigger");
    setPlatformSolid(false);
}

void InviColliderTrigger::onTriggerExit(Collider& other) {
    if (!other.object().compareTag("Player")) return;
    log("Exit Trigger");
    setPlatformSolid(true);
}

void InviColliderTrigger::setPlatformSolid(bool solid) {
    SceneObject* platform = _platformForInvi.get();
    if (!platform) return;
    if (auto* mesh = platform->getComponent<MeshCollider>())
        mesh->setEnabled(solid);
    else
        log("InviColliderTrigger on '" + object().path() + "': '" + platform->path() + "' has no MeshCollider");
}

void InviColliderTrigger::describe(Fields& f) { f.field("_platformForInvi", _platformForInvi); }

}  // namespace dm
