// Health and death of anything the player can destroy: the one way the player's
// weapons hurt, the kill reports, the removal, the loot and the arena bookkeeping.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"
#include "platform/core/world.hpp"

#include <vector>

namespace dm {

class Enemy : public Component {
public:
    float MaxHP = 100;
    // Never clamped: below 0 after an overkill, above MaxHP after a negative hit.
    float CurrentHp = 0;
    // Each entry equally likely; one is copied at death.
    std::vector<TemplateRef> dropTable;
    Ref<SceneObject> deathsoundl;
    Ref<SceneObject> deathVFX;
    bool alreadyDead = false;

    void start() override;
    // Lowers health; the death steps run the first time it reaches 0 or less.
    // `by` names what dealt it, for the trace only.
    void TakeDamage(float amount, std::string_view by = "player");

    void describe(Fields& f) override;
    std::string validate() const override;

private:
    void DieEnemy(std::string_view by);
    void lootDrop();
};

}  // namespace dm
