// PlayerControllerX: a stat holder that copies a BaseStats asset at start.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class BaseStats;
class Gun;

class PlayerControllerX : public Component {
public:
    AssetRef<BaseStats> stats;
    std::vector<AssetRef<Gun>> gunlist;  // not read
    float MaxHP = 0;
    float AttackSpeed = 0;
    float Damagedeal = 0;
    float AttackRange = 0;
    float MoveSpeed = 0;
    int currentlyEquiped = 0;  // not read
    float CurrentHp = 0;       // not read

    void start() override;
    void fixedUpdate() override;
    void describe(Fields& f) override;
};

}  // namespace dm
