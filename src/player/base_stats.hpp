// A starting stat set, shared as a data asset (read by the legacy controller).
#pragma once

#include "platform/content/fields.hpp"

namespace dm {

class BaseStats : public DataAsset {
public:
    float maxhp = 0;
    float currenthp = 0;
    float attackspeed = 0;
    float attackrange = 0;
    float movespeed = 0;
    float damagedeal = 0;

    void describe(Fields& f) override;
};

}  // namespace dm
