// StairEnabler: hidden stairs that appear once both of their switches are gone.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class StairEnabler : public Component {
public:
    Ref<SceneObject> Switch1;
    Ref<SceneObject> Switch2;
    Ref<SceneObject> InviStairs;

    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
