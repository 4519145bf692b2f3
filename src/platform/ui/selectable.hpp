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
    Ref<Graphic> targetGraphic;  // empty: the graphic on the same object, found at awake

    void setInteractable(bool value);
    // Interactable, live, and the pointer is over it.
    bool isHighlighted() const;

    void onPointerEnter(PointerEventData& data) override;
    void onPointerExit(PointerEventData& data) override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void describe(Fields& f) override;

protected:
    bool canBeUsed() const { return interactable && isActiveAndEnabled(); }

private:
    void applyTint();
    bool pointerInside_ = false;
};

}  // namespace dm
