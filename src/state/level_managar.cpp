// LevelManagar: which level the scene shows, and its colour band.
#include "state/level_managar.hpp"

#include "platform/render/material.hpp"
#include "platform/store/pref_store.hpp"

#include <string>

namespace dm {

namespace {

Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }

}  // namespace

Color LevelManagar::bandColor(int level, float intense) {
    int band = level - 1;
    if (band > 16) return {0, 1, 1, 1};
    if (band > 12) return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    if (band > 8) return {1, 0, 1, 1};
    if (band > 4) return scaled({0, 1, 0, 1}, intense);
    return scaled(toColor(Color32{20, 118, 69, 1}), intense);
}

// "curlvl" as saved; when it names no level of this scene, level 1 is shown and
// recorded instead, so the exit's reward goes to the level the player saw.
int LevelManagar::chosenLevel() {
    int level = prefs().getInt("curlvl");
    int count = static_cast<int>(levels.size());
    if (level >= 1 && level <= count && levels[static_cast<std::size_t>(level - 1)]) return level;
    log("LevelManagar: curlvl " + std::to_string(level) + " names none of the " + std::to_string(count) +
        " levels here; showing level 1");
    prefs().setInt("curlvl", 1);
    return 1;
}

void LevelManagar::awake() {
    int level = chosenLevel();
    auto index = static_cast<std::size_t>(level - 1);
    if (index < levels.size() && levels[index]) levels[index]->setActive(true);
    if (emission)
        emission->setColor(Material::kEmissionColor, bandColor(level, intense));
    else
        log("LevelManagar: no emission material to colour");
}

void LevelManagar::describe(Fields& f) {
    f.field("levels", levels);
    f.field("emission", emission);
    f.field("intense", intense);
}

}  // namespace dm
