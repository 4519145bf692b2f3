// LoadMenuScene: the request for the menu at creation.
#include "menus/load_menu_scene.hpp"

#include "platform/core/world.hpp"

namespace dm {

namespace {
constexpr int kMenuScene = 1;
}

void LoadMenuScene::awake() { world().loadScene(kMenuScene); }

}  // namespace dm
