// An argument-less UI event: the handlers bound to it in content (an operation of
// a component, or of a scene object) and listeners added in code.
#pragma once

#include "platform/core/handle.hpp"

#include <functional>
#include <string>
#include <vector>

namespace dm {

class UiEvent {
public:
    // `run` receives the resolved target: a Component* or a SceneObject*.
    void addCall(Handle target, std::function<void(void*)> run, std::string label);
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    // Runs the handlers in order; one whose target is gone is skipped.
    void invoke() const;
    bool empty() const { return calls_.empty() && listeners_.empty(); }
    std::size_t size() const { return calls_.size() + listeners_.size(); }
    std::vector<std::string> labels() const;

private:
    struct Call {
        Handle target;
        std::function<void(void*)> run;
        std::string label;
    };
    std::vector<Call> calls_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace dm
