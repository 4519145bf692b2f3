// DestructableSwitch: the switch powering an energy field; when it goes, the field
// goes out.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class DestructableSwitch : public Component {
public:
    Ref<SceneObject> LightningField;

    void onDestroy() override;
    void describe(Fields& f) override;
};

}  // namespace dm
