// Button presses.
#include "platform/ui/button.hpp"

#include "platform/content/fields.hpp"

namespace dm {

void Button::press() {
    if (!canBeUsed()) return;
    // Marked before the event runs, so code called by onClick comes after the press has been
    // recorded.
    markPressed();
    onClick.invoke();
}

void Button::onSubmit(PointerEventData&) { press(); }

void Button::describe(Fields& f) {
    Selectable::describe(f);
    f.field("onClick", onClick);
}

}  // namespace dm
