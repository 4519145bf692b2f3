// The pointer and submit handlers any component may implement, and the calls that
// deliver an event to every live handler on an object.
#pragma once

#include "platform/ui/pointer_event_data.hpp"

namespace dm {

class SceneObject;
class Selectable;

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& data) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& data) = 0;
};

class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void onSubmit(PointerEventData& data) = 0;
};

// Each calls the handler of every active, enabled component of `target` that
// implements it, in component order; true when at least one was called.
bool executePointerEnter(SceneObject& target, PointerEventData& data);
bool executePointerExit(SceneObject& target, PointerEventData& data);
bool executeSubmit(SceneObject& target, PointerEventData& data);

// The first selectable control on the object, whatever its state, or null.
Selectable* findSelectable(SceneObject& target);
// The first component on the object that handles submits, whatever its state, or null.
SubmitHandler* findSubmitHandler(SceneObject& target);

}  // namespace dm
