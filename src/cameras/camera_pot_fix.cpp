// cameraPotFix: without a target it only complains, every late tick.
#include "cameras/camera_pot_fix.hpp"

#include "platform/core/scene_object.hpp"

namespace dm {

void cameraPotFix::Refresh() {
    SceneObject* t = target.get();
    if (!t) {
        log("cameraPotFix on '" + object().path() + "': Missing target ref !");
        return;
    }
    // Only the exact text "World" comes here; any other value, even "world", is placed as "Self".
    if (offsetPositionSpace == "World") {
        // A target at (10, 0, 4) with offset (0, 2, -5) gives (10, 2, -1), whichever way the
        // target faces.
        transform().setPosition(t->transform().position() + offsetPosition);
        transform().setRotation(euler(rotX, rotY, rotZ));
    } else {
        transform().setPosition(t->transform().transformPoint(offsetPosition));
    }
    // Comes last because the direction depends on the position just set; without a Looktarget,
    // "Self" leaves the rotation as it was.
    if (SceneObject* look = Looktarget.get()) transform().lookAt(look->transform());
}

void cameraPotFix::describe(Fields& f) {
    f.field("target", target);
    f.field("Looktarget", Looktarget);
    f.field("offsetPosition", offsetPosition);
    f.field("offsetPositionSpace", offsetPositionSpace);
    f.field("lookAt", lookAt);
    f.field("rotX", rotX);
    f.field("rotY", rotY);
    f.field("rotZ", rotZ);
}

// An empty result means the value is accepted; case counts, so "world" gets the message.
std::string cameraPotFix::validate() const {
    if (offsetPositionSpace == "Self" || offsetPositionSpace == "World") return {};
    return "offsetPositionSpace '" + offsetPositionSpace + "' is neither \"Self\" nor \"World\"";
}

}  // namespace dm
