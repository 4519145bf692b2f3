// A one-shot spawn trigger: the first collision with its object copies a fixed
// list of enemies to fixed points, then the trigger removes itself.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class CollideSpawning : public Component {
public:
    std::vector<TemplateRef> EnemiesToInstantiate;
    // Entry i places enemy i.
    std::vector<Ref<SceneObject>> InstancePoints;

    void onCollisionEnter(const Collision& collision) override;
    void describe(Fields& f) override;
    std::string validate() const override;

private:
    // The removal lands at the end of the frame; further contacts before it spawn nothing.
    bool spent_ = false;
};

}  // namespace dm
