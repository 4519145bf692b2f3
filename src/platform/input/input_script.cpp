// Parser for input scripts. It sees arbitrary bytes from hand-written files, so it
// checks everything, never recurses, and reports the first bad line.
#include "platform/input/input_script.hpp"

#include "platform/input/input_names.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

namespace dm {

namespace {

// Turns script text into a list of events sorted by time. parseInputScript cuts the text into
// lines, parseLine rejects control bytes and strips comments, and a LineParser made for that one
// line reads the time, the verb and then the verb's arguments from left to right. Any error throws
// InputScriptError with the source name and line number, so a caller gets either a whole script or
// none.
constexpr double kMaxNumber = 1e7;
constexpr std::size_t kShownLength = 40;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Carriage return counts as space, so lines ending in "\r\n" parse like those ending in "\n".
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool isControl(char c) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would pass
    // for control bytes, which would reject UTF-8 names.
    auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && !isSpace(c)) || u == 0x7f;
}

// A token as it appears in a message: control bytes escaped, long ones cut short.
std::string shown(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < kShownLength; ++i) {
        auto u = static_cast<unsigned char>(s[i]);
        if (u < 0x20 || u == 0x7f) {
            // An escape such as \x1f takes four characters and the terminating zero, so it fits.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(u));
            out += buf;
        } else {
            out += s[i];
        }
    }
    // The limit counts input bytes, not output characters: 40 bytes are shown whole, and the 41st
    // brings the dots.
    if (s.size() > kShownLength) out += "...";
    return "'" + out + "'";
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A '#' starts a comment unless it is inside a quoted name.
std::string_view stripComment(std::string_view line) {
    // In: look "Door #2" # note, the first '#' is kept and the line is cut at the second.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
}

enum class NumberStatus { Ok, Bad, OutOfRange };

// Plain decimals only (no exponent, no inf/nan), at most kMaxNumber in size.
NumberStatus parseNumber(std::string_view s, double& out) {
    const char* end = s.data() + s.size();
    // from_chars stops at the first character it cannot use, so "1e5" reads 1 and leaves ptr
    // before end, which makes it Bad. An empty token and a leading '+' are Bad too.
    auto [ptr, ec] = std::from_chars(s.data(), end, out, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) return NumberStatus::OutOfRange;
    if (ec != std::errc{} || ptr != end || !std::isfinite(out)) return NumberStatus::Bad;
    return std::fabs(out) > kMaxNumber ? NumberStatus::OutOfRange : NumberStatus::Ok;
}

template <std::size_t N>
std::string listed(const std::array<std::string_view, N>& names) {
    std::string out;
    for (std::string_view n : names) out += (out.empty() ? "" : ", ") + std::string(n);
    return out;
}

std::optional<InputEventKind> controlAction(std::string_view word) {
    if (word == "press") return InputEventKind::Press;
    if (word == "hold") return InputEventKind::Hold;
    if (word == "release") return InputEventKind::Release;
    return std::nullopt;
}

// Reads one line by eating rest_ from the front. The methods depend on being called in the order
// of the line's fields, and fail() leaves by exception, so no method handles an error of another.
// The views point into the caller's text, while names are copied into the event and may outlive
// it.
class LineParser {
public:
    LineParser(std::string_view content, std::string_view source, std::size_t line)
        : rest_(content), source_(source), line_(line) {}

    InputEvent parse() {
        InputEvent e;
        e.line = line_;
        e.time = time();
        std::string_view verb = word();
        if (verb.empty()) fail("missing verb after the time");
        parseVerb(verb, e);
        return e;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw InputScriptError(source_, line_, what); }

    // Returns an empty view at the end of the line instead of failing, so callers can tell a
    // missing field from an optional one.
    std::string_view word() {
        rest_ = trim(rest_);
        std::size_t n = 0;
        while (n < rest_.size() && !isSpace(rest_[n])) ++n;
        std::string_view w = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return w;
    }

    // Run after the last field of a verb, so that a surplus word is an error rather than silently
    // ignored.
    void expectEnd() {
        if (std::string_view extra = word(); !extra.empty()) fail("unexpected " + shown(extra));
    }

    double number(std::string_view token, const std::string& what) {
        double v = 0;
        switch (parseNumber(token, v)) {
            case NumberStatus::Ok: return v;
            case NumberStatus::OutOfRange: fail(what + " " + shown(token) + " is out of range");
            case NumberStatus::Bad: break;
        }
        // Bad tokens arrive here through the break; the out-of-range case cannot fall through
        // because fail() never returns.
        fail("bad " + what + " " + shown(token));
    }

    double time() {
        std::string_view token = word();
        // Tested on the text, so "-0" is refused as well.
        if (token.starts_with('-')) fail("time " + shown(token) + " is negative");
        double v = 0;
        // This first pass only gives malformed text a clearer message; number() parses the token
        // again and reports one that is too large.
        if (parseNumber(token, v) == NumberStatus::Bad) fail("expected a time, got " + shown(token));
        return number(token, "time");
    }

    // A bare word, or a "quoted name" that may hold spaces.
    std::string name(const std::string& what) {
        rest_ = trim(rest_);
        if (rest_.starts_with('"')) return quoted(what);
        std::string_view w = word();
        if (w.empty()) fail("missing " + what);
        // A bare name ends at the first space, so Mouse X without quotes is read as Mouse and
        // refused later as an unknown axis.
        if (w.find('"') != std::string_view::npos) fail("stray quote in " + shown(w));
        return std::string(w);
    }

    std::string quoted(const std::string& what) {
        // The search starts at 1 to skip the opening quote. For "Mouse X" 0.5 the closing quote is
        // at 8, the name is the 7 characters from 1, and 9 characters are removed. There is no
        // escape for a quote inside a name.
        std::size_t close = rest_.find('"', 1);
        if (close == std::string_view::npos) fail("unterminated quote in " + what);
        std::string_view inside = rest_.substr(1, close - 1);
        rest_.remove_prefix(close + 1);
        if (inside.empty()) fail("empty " + what);
        // Stops "Jump"2 from being read as a name followed by a separate field.
        if (!rest_.empty() && !isSpace(rest_.front())) fail("expected a space after the quoted " + what);
        return std::string(inside);
    }

    void parseVerb(std::string_view verb, InputEvent& e) {
        if (auto action = controlAction(verb)) return button(*action, e);
        if (verb == "key") return key(e);
        if (verb == "mouse") return mouse(e);
        if (verb == "axis") return axis(e);
        if (verb == "head") return head(e);
        if (verb == "look") return look(e);
        // Takes no arguments and leaves e.kind at its initial value.
        if (verb == "quit") return expectEnd();
        fail("unknown verb " + shown(verb));
    }

    void button(InputEventKind action, InputEvent& e) {
        e.kind = action;
        e.device = InputDevice::Button;
        e.name = name("button name");
        if (!isNamed(kButtonNames, e.name))
            fail("unknown button " + shown(e.name) + " (the buttons are " + listed(kButtonNames) + ")");
        finishControl(e);
    }

    // The action precedes the key or button, as in: key hold W 2. The device name is used only in
    // the message.
    InputEventKind deviceAction(std::string_view device) {
        std::string_view w = word();
        auto action = controlAction(w);
        if (!action) fail(std::string(device) + ": expected press, hold or release, got " + shown(w));
        return *action;
    }

    void key(InputEvent& e) {
        e.kind = deviceAction("key");
        e.device = InputDevice::Key;
        std::string_view w = word();
        if (w.empty()) fail("missing key name");
        auto k = keyFromName(w);
        if (!k) fail("unknown key " + shown(w));
        e.key = *k;
        finishControl(e);
    }

    void mouse(InputEvent& e) {
        e.kind = deviceAction("mouse");
        e.device = InputDevice::Mouse;
        std::string_view w = word();
        if (w.empty()) fail("missing mouse button");
        if (w != "0" && w != "1" && w != "2") fail("mouse button must be 0, 1 or 2, got " + shown(w));
        // The check above leaves exactly one digit, so '2' - '0' gives 2.
        e.mouseButton = w[0] - '0';
        finishControl(e);
    }

    // Only a hold takes a duration.
    void finishControl(InputEvent& e) {
        if (e.kind == InputEventKind::Hold) {
            // The duration is optional; without it holdSeconds keeps its initial value.
            if (std::string_view w = word(); !w.empty()) {
                e.holdSeconds = number(w, "hold time");
                if (!(e.holdSeconds > 0)) fail("hold time " + shown(w) + " must be positive");
            }
        }
        expectEnd();
    }

    void axis(InputEvent& e) {
        e.kind = InputEventKind::Axis;
        e.name = name("axis name");
        if (!isNamed(kAxisNames, e.name))
            fail("unknown axis " + shown(e.name) + " (the axes are " + listed(kAxisNames) + ")");
        std::string_view w = word();
        if (w.empty()) fail("missing value for axis '" + e.name + "'");
        double v = number(w, "axis value");
        // Checked as a double before narrowing, so a value just above 1 cannot round to 1 and
        // pass.
        if (v < -1 || v > 1) fail("axis value " + shown(w) + " is not within -1..1");
        e.value = static_cast<float>(v);
        expectEnd();
    }

    float angle(std::string_view w, const char* what) {
        if (w.empty()) fail(std::string("head: missing ") + what);
        return static_cast<float>(number(w, what));
    }

    void head(InputEvent& e) {
        e.kind = InputEventKind::Head;
        // Separate statements fix the reading order: yaw first, then pitch. Both are required,
        // while roll keeps its initial value when left out.
        e.yaw = angle(word(), "yaw");
        e.pitch = angle(word(), "pitch");
        if (std::string_view w = word(); !w.empty()) e.roll = angle(w, "roll");
        expectEnd();
    }

    // The path is the rest of the line, so object names may hold spaces.
    void look(InputEvent& e) {
        e.kind = InputEventKind::Look;
        // The trim makes the test for an opening quote work after any number of spaces. A path
        // containing '#' has to be quoted, because comments are stripped before this runs.
        rest_ = trim(rest_);
        if (rest_.starts_with('"')) {
            e.name = quoted("object path");
            return expectEnd();
        }
        if (rest_.empty()) fail("look: missing object path");
        if (rest_.find('"') != std::string_view::npos) fail("stray quote in object path " + shown(rest_));
        e.name = std::string(rest_);
    }

    std::string_view rest_;
    std::string_view source_;
    std::size_t line_;
};

std::optional<InputEvent> parseLine(std::string_view line, std::string_view source, std::size_t number) {
    // Runs on the raw line, so a control byte inside a comment is an error too.
    auto control = std::find_if(line.begin(), line.end(), isControl);
    if (control != line.end())
        throw InputScriptError(source, number, "control character " + shown(std::string_view(&*control, 1)));
    std::string_view content = trim(stripComment(line));
    // Blank and comment-only lines yield no event but still count in the line numbers.
    if (content.empty()) return std::nullopt;
    return LineParser(content, source, number).parse();
}

}  // namespace

// Builds a message such as walk.txt:12: unknown verb 'jmp', and keeps the line number for callers
// as well.
InputScriptError::InputScriptError(std::string_view sourceName, std::size_t line, std::string_view what)
    : std::runtime_error(std::string(sourceName) + ":" + std::to_string(line) + ": " + std::string(what)),
      line(line) {}

InputScript parseInputScript(std::string_view text, std::string_view sourceName) {
    InputScript script;
    script.sourceName = std::string(sourceName);
    // Left in place, the mark would become part of the first word and spoil its time.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::size_t begin = 0;
    for (std::size_t line = 1;; ++line) {
        std::size_t newline = text.find('\n', begin);
        std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        if (auto event = parseLine(text.substr(begin, end - begin), sourceName, line))
            script.events.push_back(std::move(*event));
        // Tested after parsing, so a last line without a newline still counts. Empty text passes
        // through once as a blank line.
        if (newline == std::string_view::npos) break;
        begin = newline + 1;
    }
    // Lines may be written in any order. The sort must be stable so that events at the same time,
    // such as a press and its release, keep their order in the script.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    return script;
}

}  // namespace dm
