// Plays an input script: presses, timed releases, head poses and look-following.
#include "platform/input/scripted_input.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace dm {

namespace {

// Compares only the field that identifies the control on that device, so a release matches the
// hold it ends whatever their kinds and times.
bool sameControl(const InputEvent& a, const InputEvent& b) {
    if (a.device != b.device) return false;
    switch (a.device) {
        case InputDevice::Button: return a.name == b.name;
        case InputDevice::Key: return a.key == b.key;
        case InputDevice::Mouse: return a.mouseButton == b.mouseButton;
    }
    return false;
}

void press(Input& input, const InputEvent& e) {
    switch (e.device) {
        case InputDevice::Button: return input.pressButton(e.name);
        case InputDevice::Key: return input.pressKey(e.key);
        case InputDevice::Mouse: return input.pressMouse(e.mouseButton);
    }
}

void release(Input& input, const InputEvent& e) {
    switch (e.device) {
        case InputDevice::Button: return input.releaseButton(e.name);
        case InputDevice::Key: return input.releaseKey(e.key);
        case InputDevice::Mouse: return input.releaseMouse(e.mouseButton);
    }
}

bool hasLook(const InputScript& script) {
    return std::any_of(script.events.begin(), script.events.end(),
                       [](const InputEvent& e) { return e.kind == InputEventKind::Look; });
}

}  // namespace

ScriptedInput::ScriptedInput(InputScript script, LookResolver resolve, std::function<void(const std::string&)> log)
    : script_(std::move(script)), resolve_(std::move(resolve)), log_(std::move(log)) {
    // Checked once here so that followLook can call resolve_ without testing it. The members are
    // read because the parameters have already been moved from.
    if (!resolve_ && hasLook(script_))
        throw std::logic_error("ScriptedInput: " + script_.sourceName + " has look events but no resolver");
}

void ScriptedInput::poll(Input& input, double realTime) {
    ++polls_;
    // Old releases go before new events. In the other order, a new press of the same control would
    // erase its pending release in applyControl, and the game would see no release between the two
    // presses.
    releaseDue(input, realTime);
    while (next_ < script_.events.size() && script_.events[next_].time <= realTime) apply(input, next_++);
    followLook(input);
}

void ScriptedInput::releaseDue(Input& input, double realTime) {
    // Both conditions must hold. A press applied in poll 5 waits for poll 6 even if a stall has
    // already carried realTime past its end, so the game sees it down for a frame.
    auto due = [&](const PendingRelease& p) { return polls_ >= p.notBeforePoll && realTime >= p.at; };
    for (const auto& p : pending_)
        if (due(p)) release(input, script_.events[p.event]);
    std::erase_if(pending_, due);
}

void ScriptedInput::apply(Input& input, std::size_t index) {
    const InputEvent& e = script_.events[index];
    switch (e.kind) {
        case InputEventKind::Press:
        case InputEventKind::Hold:
        case InputEventKind::Release: return applyControl(input, index);
        case InputEventKind::Axis: return input.setAxis(e.name, e.value);
        case InputEventKind::Head:
            // Without this, followLook would overwrite the head pose at the end of the same poll.
            look_.reset();
            return input.setHeadPose(euler(e.pitch, e.yaw, e.roll));
        case InputEventKind::Look:
            look_ = index;
            lookMissingLogged_ = false;
            return;
        case InputEventKind::Quit: quitRequested_ = true; return;
    }
}

// A new event on a control overrides whatever release was pending for it, so an
// old timed hold cannot cut a later hold short.
void ScriptedInput::applyControl(Input& input, std::size_t index) {
    const InputEvent& e = script_.events[index];
    std::erase_if(pending_, [&](const PendingRelease& p) { return sameControl(script_.events[p.event], e); });
    if (e.kind == InputEventKind::Release) return release(input, e);
    press(input, e);
    // The event's own time has already passed, so the poll count alone delays a press's release. A
    // hold at 1.0 for 2 seconds ends from 3.0; with 0 seconds nothing is queued, and finished()
    // does not wait for it.
    if (e.kind == InputEventKind::Press) pending_.push_back({index, e.time, polls_ + 1});
    else if (e.holdSeconds > 0) pending_.push_back({index, e.time + e.holdSeconds, polls_ + 1});
}

void ScriptedInput::followLook(Input& input) {
    if (!look_) return;
    const std::string& path = script_.events[*look_].name;
    // Asked again each poll, so a moving object is tracked and one that appears late is picked up.
    // While it is missing the head pose is left alone.
    if (auto pose = resolve_(path)) {
        input.setHeadPose(*pose);
    } else if (!lookMissingLogged_) {
        lookMissingLogged_ = true;
        if (log_) log_("input script: no object at '" + path + "'");
    }
}

}  // namespace dm
