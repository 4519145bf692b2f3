// endscene: the rise, the one-off ending sequence and its menu request.
#include "menus/endscene.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace dm {

namespace {
constexpr float kRiseGoal = 2000;  // the text heads this far above where it is
constexpr float kFinishHeight = 1000;
constexpr double kCaptionSeconds = 5;
constexpr int kMenuScene = 1;
}  // namespace

void endscene::awake() { start = false; }

void endscene::update() {
    Vec3 position = transform().position();
    transform().setPosition(moveTowards(position, position + Vec3{0, kRiseGoal, 0}, TextSpeed * time().deltaTime()));
    if (ending_ || transform().position().y < kFinishHeight) return;
    ending_ = true;
    startRoutine(End());
    log("Text Finished");
}

Routine endscene::End() {
    if (SceneObject* caption = TheEnd.get()) caption->setActive(true);
    co_await seconds(kCaptionSeconds);
    world().loadScene(kMenuScene);
}

void endscene::describe(Fields& f) { f.field("TheEnd", TheEnd); }

}  // namespace dm
