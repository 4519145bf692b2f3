// Event delivery to the handler interfaces of an object's components.
#include "platform/ui/event_handlers.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/ui/selectable.hpp"

namespace dm {

namespace {
// By index, re-reading the size: a handler may add components to its own object.
template <class Handler, class Call>
bool deliver(SceneObject& target, Call call) {
    bool handled = false;
    const auto& components = target.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        // Fetched afresh each turn, since a component added by a handler can move the list's
        // storage.
        Component* c = components[i].get();
        // A cross-cast: the handler interfaces don't derive from Component, so a component that
        // lacks this one gives null.
        auto* h = dynamic_cast<Handler*>(c);
        // Tested just before each call, so a handler that disables a later component keeps the
        // event from it.
        if (!h || !c->isActiveAndEnabled()) continue;
        call(*h);
        // Means called, not acted on: a Button whose press() returns early still counts.
        handled = true;
    }
    return handled;
}
}  // namespace

bool executePointerEnter(SceneObject& target, PointerEventData& data) {
    return deliver<PointerEnterHandler>(target, [&](PointerEnterHandler& h) { h.onPointerEnter(data); });
}

bool executePointerExit(SceneObject& target, PointerEventData& data) {
    return deliver<PointerExitHandler>(target, [&](PointerExitHandler& h) { h.onPointerExit(data); });
}

bool executeSubmit(SceneObject& target, PointerEventData& data) {
    return deliver<SubmitHandler>(target, [&](SubmitHandler& h) { h.onSubmit(data); });
}

Selectable* findSelectable(SceneObject& target) { return target.getComponent<Selectable>(); }

SubmitHandler* findSubmitHandler(SceneObject& target) {
    // Liveness isn't tested here, so a disabled handler is found even though executeSubmit would
    // skip it.
    for (auto& c : target.components())
        if (auto* h = dynamic_cast<SubmitHandler*>(c.get())) return h;
    return nullptr;
}

}  // namespace dm
