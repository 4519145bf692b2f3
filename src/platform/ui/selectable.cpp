// Selectable state and tinting.
#include "platform/ui/selectable.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/graphic.hpp"

namespace dm {

// Turns the interactable flag, the pointer's presence and the time of the last press into a
// colour. The setter, the pointer handlers and enabling or disabling all end in applyTint, which
// stores a tint on the target graphic. The pressed colour is not stored there: stateColor overlays
// it by comparing times, so it lapses without a further call.
void Selectable::setInteractable(bool value) {
    interactable = value;
    applyTint();
}

bool Selectable::isHighlighted() const { return pointerInside_ && canBeUsed(); }

void Selectable::onPointerEnter(PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    pointerInside_ = true;
    applyTint();
}

void Selectable::onPointerExit(PointerEventData&) {
    pointerInside_ = false;
    applyTint();
}

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
}

void Selectable::onEnable() { applyTint(); }

// A pointer that left while the control was off never told it, so forget it here.
void Selectable::onDisable() {
    pointerInside_ = false;
    applyTint();
}

void Selectable::applyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (!interactable)
        g->setTint(disabledColor);
    else
        g->setTint(pointerInside_ ? highlightedColor : normalColor);
}

namespace {
constexpr double kPressedShowSeconds = 0.15;
}

void Selectable::markPressed() { pressedAt_ = world().time().realTime(); }

Color Selectable::stateColor(double now) const {
    // The -1 start value marks a control not yet pressed. A press at 10.0 gives pressedColor at
    // 10.1, but the stored tint again at 10.2.
    if (pressedAt_ >= 0 && now - pressedAt_ < kPressedShowSeconds && canBeUsed()) return pressedColor;
    const Graphic* g = targetGraphic.get();
    return g ? g->tint() : Color{};
}

void Selectable::describe(Fields& f) {
    f.field("interactable", interactable);
    f.field("normalColor", normalColor);
    f.field("highlightedColor", highlightedColor);
    f.field("disabledColor", disabledColor);
    f.field("pressedColor", pressedColor);
    f.field("targetGraphic", targetGraphic);
}

}  // namespace dm
