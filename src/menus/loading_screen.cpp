// Loading: the delayed return to the menu.
#include "menus/loading_screen.hpp"

#include "platform/core/world.hpp"

namespace dm {

namespace {
constexpr float kDelaySeconds = 1.5f;
constexpr int kMenuScene = 1;
}  // namespace

void Loading::start() {
    invoke("Loadscene", kDelaySeconds, [this] { Loadscene(); });
}

void Loading::Loadscene() {
    world().loadScene(kMenuScene);
    world().setTimeScale(1);
}

}  // namespace dm
