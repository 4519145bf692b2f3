// Doors: a sliding door leaf (the object's child 2) that moves from its start
// marker to its end marker once the scene calls opendoors.
#pragma once

#include "platform/content/fields.hpp"
#include "platform/core/component.hpp"

namespace dm {

class Doors : public Component {
public:
    bool opendoor = false;
    Ref<SceneObject> startMarker;
    Ref<SceneObject> endMarker;
    float speed = 7;
    float startTime = 0;
    float journeyLength = 0;
    Ref<SceneObject> soundblock;

    void opendoors();

    void start() override;
    void update() override;
    void describe(Fields& f) override;
};

}  // namespace dm
