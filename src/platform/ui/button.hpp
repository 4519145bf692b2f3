// A button: a selectable control that runs its click event when pressed, by a
// submit (a completed gaze) or from code.
#pragma once

#include "platform/ui/selectable.hpp"
#include "platform/ui/ui_event.hpp"

namespace dm {

class Button : public Selectable, public SubmitHandler {
public:
    UiEvent onClick;

    // Runs onClick, only while interactable, active and enabled.
    void press();
    void onSubmit(PointerEventData& data) override;

    void describe(Fields& f) override;
};

}  // namespace dm
