// CollideSpawning: one collision, one group of enemies, no trigger left.
#include "enemies/collide_spawning.hpp"

#include "platform/core/scene_object.hpp"

#include <string>

namespace dm {

// Spends itself on the first contact: the flag goes up before anything is copied, then enemy i is
// placed at point i, and the object is queued for removal once the loop is done.
void CollideSpawning::onCollisionEnter(const Collision&) {
    if (spent_) return;
    spent_ = true;
    for (std::size_t i = 0; i < EnemiesToInstantiate.size(); ++i) {
        // With three enemies and two points, i = 2 gets a null point: that enemy is logged and
        // skipped, while 0 and 1 still appear.
        SceneObject* point = i < InstancePoints.size() ? InstancePoints[i].get() : nullptr;
        if (!EnemiesToInstantiate[i] || !point) {
            log("CollideSpawning: '" + object().path() + "' has no template or no point for enemy " +
                std::to_string(i) + "; skipped");
            continue;
        }
        instantiate(EnemiesToInstantiate[i], point->transform().position(), point->transform().rotation());
    }
    destroy(object());
}

std::string CollideSpawning::validate() const {
    // Spare points are accepted: two enemies with three points pass, and the third point is not
    // read.
    if (InstancePoints.size() < EnemiesToInstantiate.size())
        return "InstancePoints has " + std::to_string(InstancePoints.size()) + " entries for " +
               std::to_string(EnemiesToInstantiate.size()) + " EnemiesToInstantiate: each enemy needs its point";
    for (std::size_t i = 0; i < EnemiesToInstantiate.size(); ++i)
        if (!EnemiesToInstantiate[i]) return "EnemiesToInstantiate entry " + std::to_string(i) + " names no template";
    return {};
}

void CollideSpawning::describe(Fields& f) {
    f.field("EnemiesToInstantiate", EnemiesToInstantiate);
    f.field("InstancePoints", InstancePoints);
}

}  // namespace dm
