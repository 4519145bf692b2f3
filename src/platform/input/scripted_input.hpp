// The input backend of headless runs: plays an input script against real time.
#pragma once

#include "platform/input/input.hpp"
#include "platform/input/input_script.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

// The head pose that aims the head camera at the object at `path` now, or nullopt
// when there is no such object.
using LookResolver = std::function<std::optional<Quat>(std::string_view path)>;

class ScriptedInput : public InputBackend {
public:
    // `resolve` is needed only when the script has look events (std::logic_error
    // otherwise); `log` may be empty.
    ScriptedInput(InputScript script, LookResolver resolve, std::function<void(const std::string&)> log);

    // Applies, in order, every event due by realTime. A press is released in the
    // next polled frame; a timed hold in the first frame after its press frame
    // at or past its end time. A look re-aims the head every frame until the next
    // head or look event.
    void poll(Input& input, double realTime) override;

    bool quitRequested() const { return quitRequested_; }
    // Every event applied and no release outstanding.
    bool finished() const { return next_ == script_.events.size() && pending_.empty(); }

private:
    struct PendingRelease {
        std::size_t event;         // the press or hold it ends
        double at;                 // real time from which it may happen
        std::int64_t notBeforePoll;
    };

    void releaseDue(Input& input, double realTime);
    void apply(Input& input, std::size_t index);
    void applyControl(Input& input, std::size_t index);
    void followLook(Input& input);

    InputScript script_;
    LookResolver resolve_;
    std::function<void(const std::string&)> log_;
    std::size_t next_ = 0;
    std::int64_t polls_ = 0;
    std::vector<PendingRelease> pending_;  // at most one per control
    std::optional<std::size_t> look_;      // the look event being followed
    bool lookMissingLogged_ = false;
    bool quitRequested_ = false;
};

}  // namespace dm
