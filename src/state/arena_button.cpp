// ArenaButton: the arena is scene 5.
#include "state/arena_button.hpp"

#include "platform/core/world.hpp"

namespace dm {

namespace {
constexpr int kArenaScene = 5;
}

void ArenaButton::LoadArena() { world().loadScene(kArenaScene); }

}  // namespace dm
