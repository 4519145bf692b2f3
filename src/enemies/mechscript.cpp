// mechscript: the wake-up, the level turn, the salvo and the volley with their cool-downs.
#include "enemies/mechscript.hpp"

#include "enemies/enemy_support.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/collider.hpp"

namespace dm {

namespace {
// Runs two weapons that share one pattern: a ready flag is lowered when the firing routine starts,
// and a cool-down routine started after the last shot raises it again. The salvo is started from
// update by distance, the volley from trigger contact. Both also need weaponson, which update sets
// once the player is in range.
constexpr float kCoolDown = 4;
constexpr double kLaunchGap = 0.2;
constexpr int kVolley = 5;
}  // namespace

void mechscript::start() {
    mlrstimes = kCoolDown;
    missiletimes = kCoolDown;
    target = enemy::findTagged(world(), "Player", "mechscript");
}

void mechscript::update() {
    SceneObject* player = target.get();
    if (!player) return;
    Vec3 aim = player->transform().position();
    float d = distance(transform().position(), aim);
    if (!(d < range)) return;
    // Set before the salvo test below, so a player who first appears at close range can set off a
    // salvo in the same frame.
    weaponson = true;
    transform().lookAt(enemy::levelPoint(transform(), aim));
    if (d < rangemelee && mlrsmissile && weaponson) {
        // Lowered before the routine starts; otherwise each further frame in reach would start
        // another salvo.
        mlrsmissile = false;
        startRoutine(MLRSlaunch());
    }
}

// The volley needs the boss woken by its frame tick first.
void mechscript::onTriggerStay(Collider& other) {
    if (!other.object().compareTag("Player") || !timermissile || !weaponson) return;
    timermissile = false;
    startRoutine(missilelaunch());
}

SceneObject* mechscript::launch(const TemplateRef& shot, const Ref<SceneObject>& from) {
    SceneObject* point = from.get();
    // A missing template or launch point costs only that shot: the routine keeps its timing and
    // still reaches the cool-down.
    if (!shot || !point) return nullptr;
    return instantiate(shot, point->transform().position(), point->transform().rotation());
}

// The rockets' names tell them which way along z their first push goes.
Routine mechscript::MLRSlaunch() {
    co_await seconds(kLaunchGap);
    // mlrsboss::start compares the name with "m1", so it must be set before that start runs.
    if (SceneObject* rocket = launch(MLRSmissile, MlrsShoot)) rocket->setName("m1");
    co_await seconds(kLaunchGap);
    if (SceneObject* rocket = launch(MLRSmissile, MlrsShoot)) rocket->setName("m2");
    // Rockets leave at 0.2 and 0.4 s, so with a cool-down of 4 s the salvo is ready again 4.4 s
    // after it was triggered.
    startRoutine(mlrstimer());
}

Routine mechscript::missilelaunch() {
    co_await seconds(kLaunchGap);
    for (int i = 0; i < kVolley; ++i) {
        // The first shot has had its wait above, so the five leave at 0.2, 0.4, 0.6, 0.8 and 1.0
        // s, and the volley is ready again at 5.0 s.
        if (i > 0) co_await seconds(kLaunchGap);
        launch(missile, missileshoot);
    }
    startRoutine(missiletimer());
}

Routine mechscript::mlrstimer() {
    co_await seconds(mlrstimes);
    mlrsmissile = true;
}

Routine mechscript::missiletimer() {
    co_await seconds(missiletimes);
    timermissile = true;
}

void mechscript::describe(Fields& f) {
    f.field("missile", missile);
    f.field("MLRSmissile", MLRSmissile);
    f.field("missileshoot", missileshoot);
    f.field("MlrsShoot", MlrsShoot);
    f.field("range", range);
    f.field("rangemelee", rangemelee);
    // If this is set to false, the volley stays off, since missiletimer raises the flag only after
    // a volley has run.
    f.field("timermissile", timermissile);
    f.field("mlrsmissile", mlrsmissile);
    f.field("weaponson", weaponson);
    f.field("movementon", movementon);
    f.field("inrange", inrange);
}

}  // namespace dm
