// LoadCredits: the request for the credits scene.
#include "menus/load_credits.hpp"

#include "platform/core/world.hpp"

namespace dm {

namespace {
constexpr int kCreditsScene = 6;
}

void LoadCredits::LoadCreditsSCene() { world().loadScene(kCreditsScene); }

}  // namespace dm
