// Command-line parsing: every value checked, every mistake named.
#include "app/options.hpp"

#include <charconv>
#include <cmath>

namespace dm {

namespace {

template <class T>
T number(const std::string& flag, const std::string& text) {
    T value{};
    if constexpr (std::is_unsigned_v<T>) {
        if (text.starts_with('-')) throw UsageError("'" + flag + "' must not be negative, not '" + text + "'");
    }
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty())
        throw UsageError("'" + flag + "' takes a number, not '" + text + "'");
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) throw UsageError("'" + flag + "' takes a finite number, not '" + text + "'");
    }
    return value;
}

// Long enough for any soak or tour; a longer run is a typing slip, not a plan.
constexpr double kMaxSeconds = 86400;

double secondsValue(const std::string& flag, const std::string& text) {
    double s = number<double>(flag, text);
    if (s < 0) throw UsageError("'--seconds' cannot be negative");
    if (s > kMaxSeconds) throw UsageError("'--seconds' takes at most " + std::to_string(int(kMaxSeconds)) + " (a day)");
    return s;
}

// The frame rates at which the game plays the same: below the lower bound one
// frame spans more physics steps than a frame may run, above the upper one the
// per-frame rules fall below the physics' resolution.
double fpsValue(const std::string& flag, const std::string& text) {
    double f = number<double>(flag, text);
    if (!(f >= kMinFps && f <= kMaxFps))
        throw UsageError("'--fps' takes a rate from " + std::to_string(int(kMinFps)) + " to " +
                         std::to_string(int(kMaxFps)) + ", not '" + text + "'");
    return f;
}

// A file or folder named on the command line: never empty.
const std::string& pathValue(const std::string& flag, const std::string& text) {
    if (text.empty()) throw UsageError("'" + flag + "' takes a path, not an empty string");
    return text;
}

// "--flag=value" gives the value inline; a separate value that looks like a flag
// is a forgotten value, not a value (write "--save=./--odd" to mean it).
struct Arg {
    std::string name;
    std::optional<std::string> inlineValue;
};

Arg splitArg(const std::string& a) {
    std::size_t eq = a.find('=');
    if (!a.starts_with("--") || eq == std::string::npos) return {a, std::nullopt};
    return {a.substr(0, eq), a.substr(eq + 1)};
}

bool looksLikeFlag(const std::string& text) { return text.starts_with("--"); }

}  // namespace

const char* usageText() {
    return R"(Usage: duskmere [options]

Duskmere, a third-person action shooter for a phone in a head-mounted viewer.
Without a display (or with --headless) it runs headless, faster than real time.

Options:
  --headless           run without a window
  --content DIR        the content folder (default: content)
  --scene N            start at scene N of the build instead of 0
  --seconds S          stop after S seconds of simulated unscaled time
                       (headless default: 60)
  --fps F              headless frame rate, 20 to 240 (default 60)
  --seed N             seed of the random source (default 0)
  --save PATH          the save store file (default: $XDG_DATA_HOME/duskmere/prefs.sqlite)
  --trace FILE         write the trace (JSON lines) to FILE ('-' for standard
                       output; everything else then goes to standard error)
  --input FILE         drive the run with an input script
  --bot demo           let the demo bot play: level 1, the shop and two arena
                       waves, then print a summary (runs until it is done,
                       unless --seconds says otherwise)
  --bot scene          let the bot play only the level or arena the run starts
                       in (--scene 2 plays the level in "curlvl"), then stop;
                       exits 5 if the bot gave up or had not finished
  --set KEY=VALUE      override a setting of content/settings.json (repeatable)
  --prefs-dump         print every stored key of the save store and exit
  --help               show this text
)";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Arg arg = splitArg(args[i]);
        const std::string& a = arg.name;
        bool taken = false;
        auto value = [&]() -> const std::string& {
            taken = true;
            if (arg.inlineValue) return *arg.inlineValue;
            if (i + 1 >= args.size()) throw UsageError("'" + a + "' needs a value");
            if (looksLikeFlag(args[i + 1]))
                throw UsageError("'" + a + "' needs a value, not the option '" + args[i + 1] + "' (write " + a +
                                 "=VALUE for a value that starts with '--')");
            return args[++i];
        };
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--prefs-dump") o.prefsDump = true;
        else if (a == "--content") o.content = pathValue(a, value());
        else if (a == "--scene") {
            o.scene = number<int>(a, value());
            if (o.scene < 0) throw UsageError("'--scene' takes a scene index from 0");
        } else if (a == "--seconds") o.seconds = secondsValue(a, value());
        else if (a == "--fps") o.fps = fpsValue(a, value());
        else if (a == "--seed") o.seed = number<std::uint64_t>(a, value());
        else if (a == "--save") o.save = pathValue(a, value());
        else if (a == "--trace") o.trace = pathValue(a, value());
        else if (a == "--input") o.input = pathValue(a, value());
        else if (a == "--bot") {
            o.bot = value();
            if (*o.bot != "demo" && *o.bot != "scene")
                throw UsageError("'--bot' knows 'demo' and 'scene', not '" + *o.bot + "'");
        }
        else if (a == "--set") {
            const std::string& kv = value();
            std::size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) throw UsageError("'--set' takes KEY=VALUE, not '" + kv + "'");
            o.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else throw UsageError("unknown argument '" + a + "'");
        if (arg.inlineValue && !taken) throw UsageError("'" + a + "' takes no value");
    }
    if (o.bot && o.input) throw UsageError("'--bot' and '--input' both drive the player; give one of them");
    return o;
}

}  // namespace dm
