// BaseStats: its content fields.
#include "player/base_stats.hpp"

namespace dm {

// Lists the six stats for content, each under a key spelled exactly like its member.
void BaseStats::describe(Fields& f) {
    f.field("maxhp", maxhp);
    f.field("currenthp", currenthp);
    f.field("attackspeed", attackspeed);
    f.field("attackrange", attackrange);
    f.field("movespeed", movespeed);
    f.field("damagedeal", damagedeal);
}

}  // namespace dm
