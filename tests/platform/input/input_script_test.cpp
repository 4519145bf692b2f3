// Input script parser: every verb, comments, quoting, ordering, and bad text
// reported with the right line (or at least never crashing).
#include "platform/input/input_script.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace dm {
namespace {

using Kind = InputEventKind;

// The fixed source name matters: it is the prefix of the error messages that the tests below
// compare in full.
InputScript parse(std::string_view text) { return parseInputScript(text, "run.txt"); }

// Each line's time equals its index, so e[n] is the event at time n and comes from line n + 1.
// Sorting by time therefore leaves the order as written.
TEST(InputScriptParse, EveryVerb) {
    const auto script = parse(
        "0 press Fire1\n"
        "1 hold Jump\n"
        "2 hold Jump 0.5\n"
        "3 release Jump\n"
        "4 axis Horizontal -0.75\n"
        "5 key press a\n"
        "6 key hold LeftShift 1.5\n"
        "7 key release Up\n"
        "8 mouse press 0\n"
        "9 mouse hold 2 .25\n"
        "10 mouse release 1\n"
        "11 head 90 -10\n"
        "12 head -45.5 20 5\n"
        "13 look Menu/Panel/Level1\n"
        "14 quit\n");
    const auto& e = script.events;
    ASSERT_EQ(e.size(), 15u);
    EXPECT_EQ(script.sourceName, "run.txt");

    EXPECT_EQ(e[0].kind, Kind::Press);
    EXPECT_EQ(e[0].device, InputDevice::Button);
    EXPECT_EQ(e[0].name, "Fire1");
    EXPECT_EQ(e[1].kind, Kind::Hold);
    // A hold without a duration is stored as 0. That cannot be confused with a written duration,
    // since "hold Jump 0" is rejected as not positive.
    EXPECT_EQ(e[1].holdSeconds, 0);
    EXPECT_EQ(e[2].holdSeconds, 0.5);
    EXPECT_EQ(e[3].kind, Kind::Release);
    EXPECT_EQ(e[3].name, "Jump");

    EXPECT_EQ(e[4].kind, Kind::Axis);
    EXPECT_EQ(e[4].name, "Horizontal");
    // The numbers in this script that are compared exactly, such as -0.75 and 0.25, have exact
    // binary forms, so no tolerance is needed.
    EXPECT_EQ(e[4].value, -0.75f);

    EXPECT_EQ(e[5].device, InputDevice::Key);
    EXPECT_EQ(e[5].kind, Kind::Press);
    // A letter key may be written in lower case, while the arrow key below goes by the short name
    // "Up".
    EXPECT_EQ(e[5].key, Key::A);
    EXPECT_EQ(e[6].kind, Kind::Hold);
    EXPECT_EQ(e[6].key, Key::LeftShift);
    EXPECT_EQ(e[6].holdSeconds, 1.5);
    EXPECT_EQ(e[7].kind, Kind::Release);
    EXPECT_EQ(e[7].key, Key::UpArrow);

    EXPECT_EQ(e[8].device, InputDevice::Mouse);
    EXPECT_EQ(e[8].mouseButton, 0);
    EXPECT_EQ(e[9].kind, Kind::Hold);
    EXPECT_EQ(e[9].mouseButton, 2);
    EXPECT_EQ(e[9].holdSeconds, 0.25);
    EXPECT_EQ(e[10].kind, Kind::Release);
    EXPECT_EQ(e[10].mouseButton, 1);

    EXPECT_EQ(e[11].kind, Kind::Head);
    // The script gives yaw first, then pitch, then an optional roll. This is not the argument
    // order of euler(), which takes pitch first.
    EXPECT_EQ(e[11].yaw, 90.0f);
    EXPECT_EQ(e[11].pitch, -10.0f);
    EXPECT_EQ(e[11].roll, 0.0f);
    EXPECT_EQ(e[12].yaw, -45.5f);
    EXPECT_EQ(e[12].roll, 5.0f);

    EXPECT_EQ(e[13].kind, Kind::Look);
    EXPECT_EQ(e[13].name, "Menu/Panel/Level1");
    EXPECT_EQ(e[14].kind, Kind::Quit);
    EXPECT_EQ(e[14].time, 14.0);
    EXPECT_EQ(e[14].line, 15u);
}

// The text opens with a UTF-8 byte order mark, which must be skipped or the first line would not
// start with '#'. It also mixes line endings and leaves the last line without one.
TEST(InputScriptParse, CommentsBlankLinesAndLineEndings) {
    const auto script = parse(
        "\xEF\xBB\xBF# a run that only fires\n"
        "\n"
        "   \t\n"
        "  0.5   press   Fire1   # the first shot\r\n"
        "1 look Level Select/Start Button   # trimmed, comment dropped\n"
        "#2 quit\n"
        "3 quit");
    ASSERT_EQ(script.events.size(), 3u);
    EXPECT_EQ(script.events[0].name, "Fire1");
    EXPECT_EQ(script.events[0].time, 0.5);
    EXPECT_EQ(script.events[0].line, 4u);
    // An unquoted look path runs to the end of the line or to a comment. Its inner space stays,
    // and the spaces before the '#' are trimmed.
    EXPECT_EQ(script.events[1].name, "Level Select/Start Button");
    EXPECT_EQ(script.events[2].kind, Kind::Quit);
    EXPECT_EQ(script.events[2].line, 7u);
}

// Quotes let a name hold characters that would otherwise end or alter it: a space in "Mouse X", a
// '#' in "Item #3", and leading or trailing blanks.
TEST(InputScriptParse, QuotedNames) {
    const auto script = parse(
        "0 axis \"Mouse X\" 0.5\n"
        "0 hold \"Fire1\" 1  # a quoted name may be a plain one\n"
        "0 look \"Menu/Item #3\"\n"
        "0 look \"  Spaced \"\n");
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[0].name, "Mouse X");
    EXPECT_EQ(script.events[0].value, 0.5f);
    EXPECT_EQ(script.events[1].name, "Fire1");
    EXPECT_EQ(script.events[1].holdSeconds, 1.0);
    EXPECT_EQ(script.events[2].name, "Menu/Item #3");
    EXPECT_EQ(script.events[3].name, "  Spaced ");
}

TEST(InputScriptParse, SortedByTimeKeepingFileOrderForTies) {
    const auto script = parse(
        "2 look C\n"
        "1 look A\n"
        "2 look D\n"
        "0.5 look Z\n"
        "1 look B\n"
        "2.0 look E\n");
    std::string order;
    for (const auto& e : script.events) order += e.name;
    // Z is at 0.5, A and B at 1, and C, D and E at 2. "2.0" ties with "2" because times compare as
    // numbers, not as text.
    EXPECT_EQ(order, "ZABCDE");
    EXPECT_EQ(script.events.front().line, 4u);

    // Enough ties that an unstable sort would shuffle them.
    std::string many;
    // (i * 7) % 3 cycles through 0, 1, 2, so 200 lines share just three times, with 66 or 67
    // events on each.
    for (int i = 0; i < 200; ++i) many += std::to_string((i * 7) % 3) + " look B" + std::to_string(i) + "\n";
    const auto big = parse(many);
    for (std::size_t i = 1; i < big.events.size(); ++i) {
        const auto& a = big.events[i - 1];
        const auto& b = big.events[i];
        // Lines were added in order, so within one time the line number must rise strictly. A lost
        // tie order shows up as a falling line number.
        EXPECT_TRUE(a.time < b.time || (a.time == b.time && a.line < b.line)) << a.name << " then " << b.name;
    }
}

TEST(InputScriptParse, MalformedLinesNameTheLine) {
    // The text is a std::string because one case contains a zero byte, which would end a C string
    // early. That case passes the length 14 and splits its literal, so that the '1' is not read as
    // part of the octal escape.
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string ok = "0 press Fire1\n# fine\n";  // errors below land on line 3
    // Numbers are plain decimals: exponents, a leading '+', "inf" and "nan" count as malformed,
    // while a well-formed number outside its limits gets a message of its own. Names are
    // case-sensitive, and buttons and axes are separate sets, so "Jump" is no axis. The last case
    // shows that quoted script text is cut to 40 characters plus "...".
    const Case cases[] = {
        {"3 jmup", "run.txt:3: unknown verb 'jmup'"},
        {"quit", "run.txt:3: expected a time, got 'quit'"},
        {"1e3 quit", "run.txt:3: expected a time, got '1e3'"},
        {"inf quit", "run.txt:3: expected a time, got 'inf'"},
        {"nan quit", "run.txt:3: expected a time, got 'nan'"},
        {"1.2.3 quit", "run.txt:3: expected a time, got '1.2.3'"},
        {"+1 quit", "run.txt:3: expected a time, got '+1'"},
        {"-1 quit", "run.txt:3: time '-1' is negative"},
        {"10000001 quit", "run.txt:3: time '10000001' is out of range"},
        {"5", "run.txt:3: missing verb after the time"},
        {"5 press", "run.txt:3: missing button name"},
        {"5 press Fire1 Fire2", "run.txt:3: unexpected 'Fire2'"},
        {"5 press Fire1 2", "run.txt:3: unexpected '2'"},
        {"5 press \"Mouse X", "run.txt:3: unterminated quote in button name"},
        {"5 press \"\"", "run.txt:3: empty button name"},
        {"5 press \"A\"B", "run.txt:3: expected a space after the quoted button name"},
        {"5 press Fi\"re", "run.txt:3: stray quote in 'Fi\"re'"},
        {"5 hold fire1", "run.txt:3: unknown button 'fire1' (the buttons are Fire1, Fire2, Jump)"},
        {"5 press Fier1", "run.txt:3: unknown button 'Fier1' (the buttons are Fire1, Fire2, Jump)"},
        {"5 release \"Mouse X\"", "run.txt:3: unknown button 'Mouse X' (the buttons are Fire1, Fire2, Jump)"},
        {"5 axis Jump 1", "run.txt:3: unknown axis 'Jump' (the axes are Horizontal, Vertical, Mouse X, Mouse Y)"},
        {"5 axis MouseX 1", "run.txt:3: unknown axis 'MouseX' (the axes are Horizontal, Vertical, Mouse X, Mouse Y)"},
        {"5 hold Jump x", "run.txt:3: bad hold time 'x'"},
        {"5 hold Jump 0", "run.txt:3: hold time '0' must be positive"},
        {"5 hold Jump -2", "run.txt:3: hold time '-2' must be positive"},
        {"5 hold Jump 1 2", "run.txt:3: unexpected '2'"},
        {"5 release Jump 1", "run.txt:3: unexpected '1'"},
        {"5 axis Horizontal", "run.txt:3: missing value for axis 'Horizontal'"},
        {"5 axis Horizontal 1.5", "run.txt:3: axis value '1.5' is not within -1..1"},
        {"5 axis Horizontal -1.01", "run.txt:3: axis value '-1.01' is not within -1..1"},
        {"5 axis Horizontal nan", "run.txt:3: bad axis value 'nan'"},
        {"5 axis \"Mouse X\" 1e-1", "run.txt:3: bad axis value '1e-1'"},
        {"5 key Space", "run.txt:3: key: expected press, hold or release, got 'Space'"},
        {"5 key press", "run.txt:3: missing key name"},
        {"5 key press Spacebar", "run.txt:3: unknown key 'Spacebar'"},
        {"5 key release Space 1", "run.txt:3: unexpected '1'"},
        {"5 mouse tap 0", "run.txt:3: mouse: expected press, hold or release, got 'tap'"},
        {"5 mouse press 3", "run.txt:3: mouse button must be 0, 1 or 2, got '3'"},
        {"5 mouse press", "run.txt:3: missing mouse button"},
        {"5 head 10", "run.txt:3: head: missing pitch"},
        {"5 head", "run.txt:3: head: missing yaw"},
        {"5 head 10 x", "run.txt:3: bad pitch 'x'"},
        {"5 head 10 20 30 40", "run.txt:3: unexpected '40'"},
        {"5 head 1e9 0", "run.txt:3: bad yaw '1e9'"},
        {"5 head 100000000 0", "run.txt:3: yaw '100000000' is out of range"},
        {"5 look", "run.txt:3: look: missing object path"},
        {"5 look   # nothing", "run.txt:3: look: missing object path"},
        {"5 look \"Menu\" extra", "run.txt:3: unexpected 'extra'"},
        {"5 look Me\"nu", "run.txt:3: stray quote in object path 'Me\"nu'"},
        {"5 look Menu/\"A\"", "run.txt:3: stray quote in object path 'Menu/\"A\"'"},
        {"5 quit now", "run.txt:3: unexpected 'now'"},
        {"5 Quit", "run.txt:3: unknown verb 'Quit'"},
        {std::string("5 press Fire\0" "1", 14), "run.txt:3: control character '\\x00'"},
        {"5 press Fire\x1b", "run.txt:3: control character '\\x1b'"},
        {"5 " + std::string(500, 'x'), "run.txt:3: unknown verb '" + std::string(40, 'x') + "...'"},
    };
    for (const auto& c : cases) {
        try {
            // The valid line after the bad one makes sure that the error names the line at fault
            // and not the last line read.
            parse(ok + c.text + "\n0 quit\n");
            // Reached only when parse() returns normally. Without it, a malformed line that is
            // accepted would pass unnoticed.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const InputScriptError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << "for: " << c.text;
            // The exception also carries the line as a number, so callers need not pick it out of
            // the message.
            EXPECT_EQ(e.line, 3u);
        }
    }
}

TEST(InputScriptParse, LimitsAndEmptyScripts) {
    // A script without events is valid and gives an empty list, not an error.
    EXPECT_TRUE(parse("").events.empty());
    EXPECT_TRUE(parse(" \t\r\n\n\r\n   ").events.empty());
    EXPECT_TRUE(parse(std::string(100000, '\n')).events.empty());
    // The upper time limit is inclusive: 10000000 passes here, while 10000001 is refused in the
    // table above.
    EXPECT_EQ(parse("10000000 quit").events.at(0).time, 1e7);
    // Both ends of the axis range are allowed as well, whereas 1.5 and -1.01 are refused.
    EXPECT_EQ(parse("5 axis Horizontal -1\n5 axis Vertical 1").events.at(0).value, -1.0f);
    EXPECT_EQ(parse("0 quit # " + std::string(1 << 20, '#')).events.size(), 1u);
    // Names have no length limit of 40; that cut applies only to text quoted in messages.
    EXPECT_EQ(parse("1 look " + std::string(100000, 'p')).events.at(0).name.size(), 100000u);
}

TEST(InputScriptParse, NastyInputsOnlyEverGiveScriptErrors) {
    // As a whole number, 5000 nines exceed what a double can hold, so this tries overflow in
    // times, angles and hold durations. The same digits after "0." try precision instead.
    const std::string huge(5000, '9');
    // Strings with zero bytes are built with an explicit length, since a plain literal would stop
    // at the first zero.
    const std::string nasty[] = {
        std::string(3, '\0'),
        std::string("0 quit\n\0\n", 9),
        huge + " quit",
        "0 head " + huge + " 0",
        "0 hold Jump " + huge,
        "0 axis A 0." + huge,
        "0." + std::string(5000, '0') + "1 quit",
        "0 press " + std::string(200000, '"'),
        std::string(200000, 'x'),
        "\xff\xfe\x00\x01",
        "\"",
        "0 look \"",
    };
    for (const auto& text : nasty) {
        try {
            // Either outcome is fine here, a parsed script or an InputScriptError. Any other
            // exception type escapes the handler and fails the test.
            parse(text);
        } catch (const InputScriptError&) {
        }
    }

    // Random lines built from script fragments and stray bytes.
    const std::string pieces[] = {"0", "1.5", "-", " ", "\t", "\"", "#", "\n", "press", "hold", "key",
                                  "mouse", "axis", "head", "look", "quit", "Fire1", "Mouse X", "1e9",
                                  "99999999999", ".", "\xc3", std::string(1, '\0'), "\r"};
    // The fixed seed makes the sequence the same on each run, so a failing text can be reproduced.
    std::mt19937 rng(1234);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Joins 0 to 23 pieces. Nothing is put between them, so fragments also fuse, for example
        // "1.5" and "-" into "1.5-".
        for (int i = 0, n = static_cast<int>(rng() % 24); i < n; ++i) text += pieces[rng() % std::size(pieces)];
        try {
            // Texts that do parse must still keep the rule that no event has a negative time.
            for (const auto& e : parse(text).events) EXPECT_GE(e.time, 0.0) << text;
        } catch (const InputScriptError& e) {
            // With a start position of 0, rfind can match only at the beginning, so this checks
            // the message prefix without searching the rest.
            EXPECT_EQ(std::string(e.what()).rfind("run.txt:", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace dm
