// cameraPotFix: puts its object at an offset from a target, in the target's axes
// or the world's, then turns it towards a second target.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <string>

namespace dm {

class cameraPotFix : public Component {
public:
    Ref<SceneObject> target;
    Ref<SceneObject> Looktarget;
    Vec3 offsetPosition{0, 0, 0};
    // "Self": the offset is a point in the target's own space; "World": along the
    // world axes, with the fixed rotation below.
    std::string offsetPositionSpace = "Self";
    bool lookAt = true;  // not read: a set Looktarget is always faced
    float rotX = 0;
    float rotY = 0;
    float rotZ = 0;

    // The whole placement.
    void Refresh();

    void lateUpdate() override { Refresh(); }
    void describe(Fields& f) override;
    std::string validate() const override;
};

}  // namespace dm
