// loading: the bar's five-second fill and the menu request.
#include "menus/loading_bar.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/image.hpp"

namespace dm {

namespace {
// Counts game time up from zero, shows it as the image's fill, and asks for the menu on the frame
// after the count passes five seconds.
constexpr float kFillSeconds = 5;
// The reciprocal of kFillSeconds, so the two change together: at 2.5 seconds the fill is 0.5.
constexpr float kFillPerSecond = 0.2f;
constexpr int kMenuScene = 1;
}  // namespace

void loading::start() {
    // Overrides a value set by content, so the count below starts at 0.
    maxTime = 0;
    timerBar = object().getComponent<Image>();
    timerLeft = maxTime;
    if (!timerBar) log("loading on '" + object().path() + "': no Image on its object to fill");
}

void loading::update() {
    if (timerLeft <= kFillSeconds) {
        timerLeft += time().deltaTime();
        // Without an image only the display is lost; the timer still runs and the menu still
        // opens.
        if (Image* bar = timerBar.get()) bar->setFillAmount(timerLeft * kFillPerSecond);
    } else {
        world().loadScene(kMenuScene);
    }
}

void loading::describe(Fields& f) { f.field("maxTime", maxTime); }

}  // namespace dm
