// A control the pointer can rest on: it tints its target graphic for its state
// (normal, highlighted while the pointer is over it, disabled when not interactable).
#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/event_handlers.hpp"

namespace dm {

class Graphic;

class Selectable : public Component, public PointerEnterHandler, public PointerExitHandler {
public:
    // Code should change it through setInteractable, which re-tints at once.
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // Shown for a moment after a press, so the player sees the gaze took.
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Ref<Graphic> targetGraphic;  // empty: the graphic on the same object, found at awake

    void setInteractable(bool value);
    // Interactable, live, and the pointer is over it.
    bool isHighlighted() const;
    // The colour the target graphic is drawn with at real time `now`: the tint of its
    // state, or the pressed colour shortly after a press.
    Color stateColor(double now) const;

    void onPointerEnter(PointerEventData& data) override;
    void onPointerExit(PointerEventData& data) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void describe(Fields& f) override;

protected:
    bool canBeUsed() const { return interactable && isActiveAndEnabled(); }
    void markPressed();

private:
    void applyTint();
    bool pointerInside_ = false;
    double pressedAt_ = -1;
};

}  // namespace dm
