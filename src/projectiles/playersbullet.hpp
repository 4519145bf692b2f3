// playersbullet: the alternative controller's shot. It pushes itself once toward the
// point the controller's view ray last met, then flies under physics alone.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Rigidbody;

class playersbullet : public Component {
public:
    Ref<Rigidbody> rb;

    void start() override;
    void describe(Fields& f) override;
};

}  // namespace dm
