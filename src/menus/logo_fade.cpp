// LogoFade: the fade steps, the hold and the hand-over to the main panel.
#include "menus/logo_fade.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/image.hpp"

namespace dm {

namespace {
// Added in 32-bit floats: 41 steps reach 1 (about 1.025), 42 then reach 0.
constexpr float kFadeStep = 0.025f;
constexpr double kHoldSeconds = 1.5;
}  // namespace

void LogoFade::start() {
    if (Image* image = Endimage.get()) imgcolor = image->color;
}

void LogoFade::update() {
    if (Started) return;
    Started = true;
    startRoutine(ShowLogo());
}

Routine LogoFade::ShowLogo() {
    while (Started) {
        if (FadeIn) {
            fa += kFadeStep;
            co_await seconds(FadeInDuration);
            applyOpacity();
            if (fa >= 1) {
                co_await seconds(kHoldSeconds);
                FadeIn = false;
                FadeOut = true;
            }
        } else if (FadeOut) {
            fa -= kFadeStep;
            co_await seconds(FadeOutDuration);
            applyOpacity();
            if (fa <= 0) {
                if (SceneObject* panel = MainPanel.get()) panel->setActive(true);
                if (SceneObject* logo = LogoContainer.get()) logo->setActive(false);
                co_return;
            }
        } else {
            // Neither fade is on: look again next frame instead of spinning.
            co_await nextFrame();
        }
    }
}

// Unclamped on purpose: the image ends the fades at about 1.025 and -0.025.
void LogoFade::applyOpacity() {
    imgcolor.a = fa;
    if (Image* image = Endimage.get()) image->color = imgcolor;
}

void LogoFade::describe(Fields& f) {
    f.field("MainPanel", MainPanel);
    f.field("LogoContainer", LogoContainer);
    f.field("FadeInDuration", FadeInDuration);
    f.field("FadeOutDuration", FadeOutDuration);
    f.field("Endimage", Endimage);
}

}  // namespace dm
