// The command line of the duskmere program.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dm {

// The headless frame rates the game is played at alike (see fpsValue).
inline constexpr double kMinFps = 20;
inline constexpr double kMaxFps = 240;

struct Options {
    bool help = false;
    bool headless = false;
    bool prefsDump = false;
    bool verbose = false;
    // Empty: found next to the program (or in the current folder).
    std::string content;
    int scene = 0;
    // A level (1..15) or the arena to start in, chosen the way the menu chooses them.
    std::optional<int> level;
    bool arena = false;
    std::optional<double> seconds;
    double fps = 60;
    std::uint64_t seed = 0;
    std::optional<std::string> save;
    std::optional<std::string> trace;
    std::optional<std::string> input;
    // The built-in player that drives the run instead of an input script: "demo".
    std::optional<std::string> bot;
    std::vector<std::pair<std::string, std::string>> settings;
    // The window: stereo (side by side for a viewer) or mono (one flat view).
    std::string view = "stereo";
    bool viewGiven = false;  // --view was on the command line: it wins over the player's setting
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    // Write the window to a PNG at simulated second `at`, then end.
    std::optional<std::string> screenshot;
    double at = 0;
    // "PATH:Component.field": fields whose changes the trace follows.
    std::vector<std::string> watches;
};

// A bad argument; the message says which and why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace dm
