// Lifetime: schedules its object's removal once, at start.
#include "projectiles/lifetime.hpp"

namespace dm {

void Lifetime::start() { destroy(object(), seconds); }

std::string Lifetime::validate() const {
    if (!(seconds >= 0)) return "seconds must be 0 or more";
    return {};
}

void Lifetime::describe(Fields& f) { f.field("seconds", seconds); }

}  // namespace dm
