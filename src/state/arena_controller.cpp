// ArenaController: the arena's start placement.
#include "state/arena_controller.hpp"

#include "platform/content/fields.hpp"
#include "state/scene_layout.hpp"

namespace dm {

void ArenaController::startPlayerAt() { placePlayerAt(world(), startPoint.get(), "ArenaController"); }

void ArenaController::describe(Fields& f) { f.field("startPoint", startPoint); }

}  // namespace dm
