// Input scripts: the text files that drive a headless run, one timed event a line.
// docs/input-script.md describes the format.
#pragma once

#include "platform/input/input.hpp"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

enum class InputEventKind { Press, Hold, Release, Axis, Head, Look, Quit };

// What a press, hold or release acts on.
enum class InputDevice { Button, Key, Mouse };

struct InputEvent {
    double time = 0;  // real time, seconds since the program began
    InputEventKind kind = InputEventKind::Quit;
    InputDevice device = InputDevice::Button;  // press, hold, release
    std::string name;                          // button or axis name; object path for look
    Key key = Key::A;                          // device Key
    int mouseButton = 0;                       // device Mouse, 0..2
    float value = 0;                           // axis value, -1..1
    double holdSeconds = 0;                    // hold: released this long after; 0 = until a release
    float yaw = 0, pitch = 0, roll = 0;        // head, degrees
    std::size_t line = 0;                      // where it was written, for messages
};

struct InputScript {
    std::string sourceName;
    std::vector<InputEvent> events;  // by time; equal times keep their file order
};

// Message: "<sourceName>:<line>: <what>".
struct InputScriptError : std::runtime_error {
    InputScriptError(std::string_view sourceName, std::size_t line, std::string_view what);
    std::size_t line;
};

// Pure and total over any bytes: bad text gives an InputScriptError, never a crash.
InputScript parseInputScript(std::string_view text, std::string_view sourceName);

}  // namespace dm
