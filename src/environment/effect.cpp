// Effect: the turn is per frame, not per second, so it spins faster at a higher
// frame rate.
#include "environment/effect.hpp"

#include "platform/core/transform.hpp"

namespace dm {

void Effect::update() { transform().rotate(Vec3{x, y, t}); }

void Effect::describe(Fields& f) {
    f.field("x", x);
    f.field("y", y);
    f.field("t", t);
}

}  // namespace dm
