// One list of every game component, so content can name them.
#include "game/game_registry.hpp"

namespace dm {

void registerGameComponents(ComponentRegistry&) {}

}  // namespace dm
