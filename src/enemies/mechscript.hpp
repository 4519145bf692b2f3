// The boss: wakes once the player comes within range, turns level toward the
// player, and runs two weapons with their own triggers and cool-downs: a rocket
// salvo for a player near it and a missile volley for a player inside its
// trigger volume.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

// The volley's trigger volume reports through this object: a trigger collider on
// it, or on a child of the rigid body on it.
class mechscript : public Component {
public:
    TemplateRef missile;
    TemplateRef MLRSmissile;
    Ref<SceneObject> missileshoot;
    Ref<SceneObject> MlrsShoot;
    Ref<SceneObject> target;
    float range = 70;
    float rangemelee = 20;
    bool timermissile = true;
    bool mlrsmissile = true;
    float mlrstimes = 4;
    float missiletimes = 4;
    // Set the first time the player comes within range, never cleared.
    bool weaponson = false;
    bool movementon = false;
    bool inrange = false;

    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    void describe(Fields& f) override;

private:
    Routine MLRSlaunch();
    Routine missilelaunch();
    Routine mlrstimer();
    Routine missiletimer();
    SceneObject* launch(const TemplateRef& shot, const Ref<SceneObject>& from);
};

}  // namespace dm
