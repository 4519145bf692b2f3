// The menu's opening logo: fades in step by step, holds, fades out, then shows
// the main panel.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace dm {

class Image;

class LogoFade : public Component {
public:
    Ref<SceneObject> MainPanel;
    Ref<SceneObject> LogoContainer;
    float FadeInDuration = 0;   // seconds between two fade-in steps
    float FadeOutDuration = 0;  // seconds between two fade-out steps
    bool Started = false;
    bool FadeOut = false;
    bool FadeIn = true;
    float fa = 0;
    Ref<Image> Endimage;
    Color imgcolor{0, 0, 0, 0};

    void start() override;
    void update() override;
    void describe(Fields& f) override;

private:
    Routine ShowLogo();
    void applyOpacity();
};

}  // namespace dm
