// Handlers run in the order content bound them, then code listeners.
#include "platform/ui/ui_event.hpp"

namespace dm {

void UiEvent::addCall(Handle target, std::function<void(void*)> run, std::string label) {
    calls_.push_back({target, std::move(run), std::move(label)});
}

void UiEvent::invoke() const {
    // Copies: a handler may rebind or remove the very object that holds this event.
    std::vector<Call> calls = calls_;
    std::vector<std::function<void()>> listeners = listeners_;
    for (const Call& c : calls)
        if (void* target = gHandles.resolve(c.target)) c.run(target);
    for (const auto& l : listeners) l();
}

std::vector<std::string> UiEvent::labels() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) out.push_back(c.label);
    return out;
}

}  // namespace dm
