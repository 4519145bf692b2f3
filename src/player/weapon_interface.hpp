// The abstract weapon asset: what a weapon offers the player. Gun offers the same
// operations without deriving from it; nothing in the game derives from it yet.
#pragma once

#include "platform/content/fields.hpp"

namespace dm {

class SceneObject;

class WeaponInterface : public DataAsset {
public:
    virtual void OnEquip(SceneObject& playerController) = 0;
    virtual void OnUequip(SceneObject& playerController) = 0;
    virtual void WeaponHit(SceneObject& playerController) = 0;
};

}  // namespace dm
