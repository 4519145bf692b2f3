// VRTargetItem: the control lookup at creation and the three gaze calls.
#include "gaze/vr_target_item.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/event_handlers.hpp"
#include "platform/ui/selectable.hpp"

namespace dm {

// Looks up two things on its own object at creation, a selectable control and a submit handler,
// and routes the gaze by what was found. Enter and exit go to the control, completion goes to the
// handler, and each falls back to its scene event when its target is absent.
void VRTargetItem::awake() {
    m_selectable = findSelectable(object());
    // The cast crosses from the handler interface to Component so that a Ref can hold it;
    // GazeComplete casts back. A null handler stays null.
    m_submit = dynamic_cast<Component*>(findSubmitHandler(object()));
}

void VRTargetItem::GazeEnter(PointerEventData& pointer) {
    if (Selectable* control = m_selectable.get())
        control->onPointerEnter(pointer);
    else
        m_gazeEnterEvent.invoke();
}

void VRTargetItem::GazeExit(PointerEventData& pointer) {
    if (Selectable* control = m_selectable.get())
        control->onPointerExit(pointer);
    else
        m_gazeExitEvent.invoke();
}

void VRTargetItem::GazeComplete(PointerEventData& pointer) {
    // Traced first: the press may load another scene.
    traceEvent("gaze");
    // Tests the handler, not the control, so an element can highlight through its control and
    // still complete through the event.
    if (auto* handler = dynamic_cast<SubmitHandler*>(m_submit.get()))
        handler->onSubmit(pointer);
    else
        m_completionEvent.invoke();
}

void VRTargetItem::describe(Fields& f) {
    f.field("m_gazeEnterEvent", m_gazeEnterEvent);
    f.field("m_gazeExitEvent", m_gazeExitEvent);
    f.field("m_completionEvent", m_completionEvent);
}

}  // namespace dm
