// Command-line parsing: every value checked, every mistake named.
#include "app/options.hpp"

#include "platform/core/number_text.hpp"

#include <charconv>
#include <cmath>

namespace dm {

namespace {

// Turns the command line into an Options value, or throws UsageError at the first mistake.
// parseOptions walks the arguments once from left to right, splits each at its first equals sign
// and fetches a value only for the options that take one, while the small helpers check numbers,
// ranges and paths. Rules between options are tested after the walk, so their order on the line
// does not matter. An option given twice keeps its last value, except --watch and --set, which
// collect.
constexpr int kLevelCount = 15;

// Reads the whole text as one number of type T. The caller passes the flag so that the error can
// name it. Limits that belong to a single option are left to the caller.
template <class T>
T number(const std::string& flag, const std::string& text) {
    T value{};
    if constexpr (std::is_unsigned_v<T>) {
        // An unsigned parse would refuse the minus sign anyway; testing it first gives a message
        // that says why.
        if (text.starts_with('-')) throw UsageError("'" + flag + "' must not be negative, not '" + text + "'");
    }
    const char* end = text.data() + text.size();
    std::from_chars_result parsed;
    if constexpr (std::is_floating_point_v<T>) parsed = parseFloating(text.data(), end, value);
    else parsed = std::from_chars(text.data(), end, value);
    auto [p, ec] = parsed;
    // "12x" parses as 12 but stops before the end, so it is refused. An integer too large for T
    // comes back with an error code and gets the same message.
    if (ec != std::errc() || p != end || text.empty())
        throw UsageError("'" + flag + "' takes a number, not '" + text + "'");
    if constexpr (std::is_floating_point_v<T>) {
        // A text such as "nan" may parse as a floating number, and it would then slip through a
        // later test like s < 0, which is false for it.
        if (!std::isfinite(value)) throw UsageError("'" + flag + "' takes a finite number, not '" + text + "'");
    }
    return value;
}

// Long enough for any soak or tour; a longer run is a typing slip, not a plan.
constexpr double kMaxSeconds = 86400;

double secondsValue(const std::string& flag, const std::string& text) {
    double s = number<double>(flag, text);
    if (s < 0) throw UsageError("'--seconds' cannot be negative");
    // Both ends are allowed: 0 and 86400 pass, 86401 does not.
    if (s > kMaxSeconds) throw UsageError("'--seconds' takes at most " + std::to_string(int(kMaxSeconds)) + " (a day)");
    return s;
}

// The frame rates at which the game plays the same: below the lower bound one
// frame spans more physics steps than a frame may run, above the upper one the
// per-frame rules fall below the physics' resolution.
double fpsValue(const std::string& flag, const std::string& text) {
    double f = number<double>(flag, text);
    // Both bounds are included, and the message takes them from the same constants as the test.
    if (!(f >= kMinFps && f <= kMaxFps))
        throw UsageError("'--fps' takes a rate from " + std::to_string(int(kMinFps)) + " to " +
                         std::to_string(int(kMaxFps)) + ", not '" + text + "'");
    return f;
}

// A file or folder named on the command line: never empty.
const std::string& pathValue(const std::string& flag, const std::string& text) {
    // "--save=" arrives here as an empty inline value and is refused.
    if (text.empty()) throw UsageError("'" + flag + "' takes a path, not an empty string");
    return text;
}

// "--flag=value" gives the value inline; a separate value that looks like a flag
// is a forgotten value, not a value (write "--save=./--odd" to mean it).
struct Arg {
    std::string name;
    // Absent and empty differ: "--save" leaves this unset, so the next argument is used, while
    // "--save=" sets it to an empty string.
    std::optional<std::string> inlineValue;
};

// Cuts at the first equals sign only, so "--set=gaze.dwell=1.5" gives the name "--set" and the
// value "gaze.dwell=1.5". An argument without two leading dashes stays whole.
Arg splitArg(const std::string& a) {
    std::size_t eq = a.find('=');
    if (!a.starts_with("--") || eq == std::string::npos) return {a, std::nullopt};
    return {a.substr(0, eq), a.substr(eq + 1)};
}

// Two dashes are needed, so "-" for standard output and a negative number such as "-5" still count
// as values.
bool looksLikeFlag(const std::string& text) { return text.starts_with("--"); }

}  // namespace

// The text is a plain literal, so the ranges and defaults in it are written by hand. A change to
// an option, a limit or a default in the code must be repeated here.
const char* usageText() {
    return R"(Usage: duskmere [options]

Duskmere, a third-person action shooter for a phone in a head-mounted viewer.
With a display it opens a window and plays in real time; without one (or with
--headless) it runs headless, faster than real time.

Options:
  --headless           run without a window
  --content DIR        the content folder (default: the one installed with the
                       program, or ./content)
  --scene N            start at scene N of the build instead of 0
  --level N            start level N (1..15), as if chosen in the menu
  --arena              start the arena
  --seconds S          stop after S seconds of simulated unscaled time
                       (headless default: 60)
  --fps F              frame rate of headless and screenshot runs, 20 to 240
                       (default 60)
  --seed N             seed of the random source (default 0)
  --save PATH          the save store file (default: $XDG_DATA_HOME/duskmere/prefs.sqlite)
  --trace FILE         write the trace (JSON lines) to FILE ('-' for standard
                       output; everything else then goes to standard error)
  --watch PATH:Component.field
                       trace every change of that field (repeatable), e.g.
                       --watch Player:PlayerManager.CurrentHp
  --verbose            also print the development log lines on standard error
  --input FILE         drive the run with an input script
  --bot demo           let the demo bot play: level 1, the shop and two arena
                       waves, then print a summary (runs until it is done,
                       unless --seconds says otherwise)
  --bot scene          let the bot play only the level or arena the run starts
                       in (--level N, --arena, or --scene 2 for the level in
                       "curlvl"), then stop; in the arena with --seconds it
                       fights until the player dies or the time is up;
                       exits 5 if the bot gave up or had not finished
  --set KEY=VALUE      override a setting of content/settings.json (repeatable)
                       or, for this run only, a player setting such as
                       gaze.dwell=1.5 (docs/settings.md lists them)
  --prefs-dump         print every stored key of the save store and exit
  --view stereo|mono   the window's view: side by side for a phone viewer
                       (default), or one flat view
  --size WxH           the window's size in pixels (default 1280x720)
  --fullscreen         fill the screen
  --screenshot PATH    write the window as a PNG at the second --at gives, then
                       end (needs a display; frames step at the --fps rate)
  --at S               the simulated second of the screenshot (default 0)
  --help               show this text
)";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool sceneGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Arg arg = splitArg(args[i]);
        const std::string& a = arg.name;
        bool taken = false;
        // Gives the current option's value, inline if there is one, else the next argument. In the
        // second case i moves on as well: for "--level 3" at i = 0 it returns args[1] and leaves i
        // at 1, so the loop continues at 2. A branch must call it only once, as a second call
        // could swallow another argument. The reference may point into arg, which ends with this
        // pass.
        auto value = [&]() -> const std::string& {
            taken = true;
            if (arg.inlineValue) return *arg.inlineValue;
            // The option is the last argument, so nothing is left to take.
            if (i + 1 >= args.size()) throw UsageError("'" + a + "' needs a value");
            if (looksLikeFlag(args[i + 1]))
                throw UsageError("'" + a + "' needs a value, not the option '" + args[i + 1] + "' (write " + a +
                                 "=VALUE for a value that starts with '--')");
            return args[++i];
        };
        // Help only sets a flag and the walk goes on, so a mistake elsewhere on the line is still
        // reported.
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--prefs-dump") o.prefsDump = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--arena") o.arena = true;
        else if (a == "--level") {
            o.level = number<int>(a, value());
            // The test uses kLevelCount but the message spells out 15, so the two must be changed
            // together.
            if (*o.level < 1 || *o.level > kLevelCount) throw UsageError("'--level' takes a level from 1 to 15");
        } else if (a == "--watch") o.watches.push_back(value());
        else if (a == "--content") o.content = pathValue(a, value());
        else if (a == "--scene") {
            // Scene 0 is a valid choice as well as the default, so the number alone cannot show
            // whether the option was given; the check after the loop needs to know.
            sceneGiven = true;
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
            // Any other name is refused here, so code that reads o.bot meets one of these two
            // words or no value.
            if (*o.bot != "demo" && *o.bot != "scene")
                throw UsageError("'--bot' knows 'demo' and 'scene', not '" + *o.bot + "'");
        }
        else if (a == "--set") {
            const std::string& kv = value();
            std::size_t eq = kv.find('=');
            // The key must not be empty, but the value may be: "key=" passes. Only the first
            // equals sign splits, so "a=b=c" gives "a" and "b=c". Whether the key exists is not
            // checked here.
            if (eq == std::string::npos || eq == 0) throw UsageError("'--set' takes KEY=VALUE, not '" + kv + "'");
            o.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--view") {
            o.view = value();
            // Recorded separately because o.view holds a string either way and cannot show that
            // the player chose it.
            o.viewGiven = true;
            if (o.view != "stereo" && o.view != "mono")
                throw UsageError("'--view' knows 'stereo' and 'mono', not '" + o.view + "'");
        } else if (a == "--size") {
            const std::string& s = value();
            std::size_t x = s.find('x');
            if (x == std::string::npos) throw UsageError("'--size' takes WIDTHxHEIGHT, not '" + s + "'");
            // For "1280x720" the x is at index 4, which gives "1280" and "720". A missing side
            // leaves an empty text, and "1280x720x2" leaves "720x2"; number refuses both.
            o.width = number<int>(a, s.substr(0, x));
            o.height = number<int>(a, s.substr(x + 1));
            // The lower bound also keeps out zero and negative sides, which number<int> accepts.
            if (o.width < 16 || o.height < 16 || o.width > 16384 || o.height > 16384)
                throw UsageError("'--size' takes sides from 16 to 16384 pixels, not '" + s + "'");
        } else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--at") {
            o.at = number<double>(a, value());
            if (o.at < 0) throw UsageError("'--at' cannot be negative");
        } else throw UsageError("unknown argument '" + a + "'");
        // Tested after the chain, since only then is it known whether the option asked for its
        // value. "--headless=1" ends here: a value was given and no branch took it.
        if (arg.inlineValue && !taken) throw UsageError("'" + a + "' takes no value");
    }
    if (o.screenshot && o.headless) throw UsageError("'--screenshot' draws the window; it cannot go with '--headless'");
    // Counting the ways to start covers each pair and all three at once: "--level 3 --arena" adds
    // up to 2 and is refused, while giving none leaves the default scene.
    if (int(sceneGiven) + int(o.level.has_value()) + int(o.arena) > 1)
        throw UsageError("'--scene', '--level' and '--arena' each choose where to start; give one of them");
    if (o.bot && o.input) throw UsageError("'--bot' and '--input' both drive the player; give one of them");
    return o;
}

}  // namespace dm
