// Marks a UI element as gaze-selectable and turns the gaze into the element's own
// pointer and submit handling, or, where it has none, into three scene events.
#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/ui_event.hpp"

namespace dm {

class Selectable;
struct PointerEventData;

class VRTargetItem : public Component {
public:
    UiEvent m_gazeEnterEvent;
    UiEvent m_gazeExitEvent;
    UiEvent m_completionEvent;
    // Found on the same object at creation.
    Ref<Selectable> m_selectable;
    Ref<Component> m_submit;  // the component that handles submits

    // A control's own handling and the events exclude each other: a button is
    // highlighted and pressed, and never runs the events.
    void GazeEnter(PointerEventData& pointer);
    void GazeExit(PointerEventData& pointer);
    void GazeComplete(PointerEventData& pointer);

    void awake() override;
    void describe(Fields& f) override;
};

}  // namespace dm
