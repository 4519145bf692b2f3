// The level scene's set-up: shows the level chosen in the menu ("curlvl") and
// colours the scene's glow by the level's band.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

#include <vector>

namespace dm {

class Material;

class LevelManagar : public Component {
public:
    // One object per level, in level order: index 0 is level 1.
    std::vector<Ref<SceneObject>> levels;
    AssetRef<Material> emission;
    // Brightness of the first two bands' colour.
    float intense = 0;

    // On creation: activates the level and sets the emission colour.
    void awake() override;

    // The glow of level L (1 upwards).
    static Color bandColor(int level, float intense);

    void describe(Fields& f) override;

private:
    int chosenLevel();
};

}  // namespace dm
