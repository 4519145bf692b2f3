// LevelIndicator: the button's state at start, and the level start.
#include "state/level_indicator.hpp"

#include "platform/content/fields.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "state/save_keys.hpp"
#include "state/scene_layout.hpp"

#include <string>

namespace dm {

namespace {
constexpr int kLevelScene = 2;
}

void LevelIndicator::start() {
    const PrefStore& store = prefs();
    Button& button = requireComponent<Button>(object(), "LevelIndicator", "Button");
    if (store.getInt(save_keys::bought(levelno)) == 0) {
        button.setInteractable(false);
        object().child(1).setActive(true);
        return;
    }
    SceneObject& plate = object().child(0);
    requireComponent<Text>(plate.child(0), "LevelIndicator", "Text").text =
        std::to_string(store.getInt(save_keys::level(levelno)));
    button.setInteractable(true);
    // One mark per star of the best result; a count beyond the marks shows them all.
    int stars = store.getInt(save_keys::amount(levelno));
    for (int k = 1; k <= stars && k + 1 < plate.childCount(); ++k) plate.child(k + 1).setActive(true);
}

void LevelIndicator::PlayLevel() {
    world().loadScene(kLevelScene);
    recordChoice(prefs(), levelno);
}

void LevelIndicator::recordChoice(PrefStore& store, int levelno) {
    store.setInt("curlvl", store.getInt(save_keys::level(levelno)));
}

void LevelIndicator::describe(Fields& f) { f.field("levelno", levelno); }

}  // namespace dm
