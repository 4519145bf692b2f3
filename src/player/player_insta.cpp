// PlayerInsta: a flag of 1 shows the part, 0 hides it, anything else leaves it as
// the scene placed it.
#include "player/player_insta.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/store/pref_store.hpp"
#include "state/save_keys.hpp"

#include <string>

namespace dm {

namespace {
constexpr int kFlags = 17;
}

void PlayerInsta::start() {
    for (int i = 0; i < kFlags && static_cast<std::size_t>(i) < parts.size(); ++i) {
        SceneObject* part = parts[static_cast<std::size_t>(i)].get();
        if (!part) continue;
        int flag = prefs().getInt(save_keys::level(i));
        if (flag == 1) part->setActive(true);
        else if (flag == 0) part->setActive(false);
    }
}

void PlayerInsta::describe(Fields& f) { f.field("parts", parts); }

std::string PlayerInsta::validate() const {
    if (parts.size() >= kFlags) return {};
    return "parts has " + std::to_string(parts.size()) + " entries; every flag index 0 to 16 needs one";
}

}  // namespace dm
