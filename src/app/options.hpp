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
    std::string content = "content";
    int scene = 0;
    std::optional<double> seconds;
    double fps = 60;
    std::uint64_t seed = 0;
    std::optional<std::string> save;
    std::optional<std::string> trace;
    std::optional<std::string> input;
    // The built-in player that drives the run instead of an input script: "demo".
    std::optional<std::string> bot;
    std::vector<std::pair<std::string, std::string>> settings;
};

// A bad argument; the message says which and why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Options parseOptions(const std::vector<std::string>& args);
const char* usageText();

}  // namespace dm
