// AnimatorBegin: enabling the animator is all it takes; the animation plays from there.
#include "environment/animator_begin.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/physics/collision.hpp"
#include "platform/render/animator.hpp"

namespace dm {

void AnimatorBegin::onCollisionEnter(const Collision& collision) {
    if (!collision.object || !collision.object->compareTag("Player")) return;
    if (auto* animator = object().getComponent<Animator>())
        animator->setEnabled(true);
    else
        log("AnimatorBegin on '" + object().path() + "': no Animator to start");
}

}  // namespace dm
