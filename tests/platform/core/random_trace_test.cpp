// The random source (exclusive upper bound, seeding, scripting) and trace lines.
#include "platform/core/distribution.hpp"
#include "platform/core/random.hpp"
#include "platform/log/trace.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <random>
#include <set>

namespace dm {
namespace {

// Checks random draws at two levels, the Random class with its seed and script, and the free
// functions that turn an engine's raw output into numbers or an order. It then checks that Trace
// writes each event as a line of JSON stamped with the values its clock callback returns.
TEST(Random, RangeExcludesTheUpperBoundAndCoversTheRest) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The range -3 to 3 holds seven integers, and 2000 draws make missing one of them practically
    // impossible.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its lower end";
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        // Two seeds may agree on single draws, so one difference in 50 is enough.
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(Random, ScriptedValuesComeFirstAndMustFitTheRange) {
    Random r(0);
    r.script({2, 0});
    EXPECT_EQ(r.range(0, 3), 2);
    EXPECT_EQ(r.range(0, 3), 0);
    EXPECT_TRUE(r.scriptEmpty());
    r.script({9});
    // A scripted value outside the range throws and is not clamped, so a wrong script shows up at
    // the draw that uses it.
    EXPECT_THROW(r.range(0, 3), std::logic_error);
}

// The draws are the project's own, so one seed gives one game with any standard
// library; these values are what every platform must produce.
TEST(Random, DrawsArePinnedAcrossStandardLibraries) {
    std::mt19937_64 e(42);
    std::array<int, 5> ints{};
    for (int& v : ints) v = uniformInt(e, 0, 999);
    EXPECT_EQ(ints, (std::array<int, 5>{406, 824, 450, 662, 381}));

    // A new engine for each block keeps its pinned values independent of how many numbers the
    // block before consumed.
    std::mt19937_64 f(7);
    EXPECT_DOUBLE_EQ(uniformReal(f, 0.0, 1.0), 0.75438530415285798);
    EXPECT_FLOAT_EQ(uniformFloat(f, -1.0f, 1.0f), 0.898602605f);

    std::mt19937_64 g(1);
    std::array<int, 6> order{0, 1, 2, 3, 4, 5};
    dm::shuffle(order.begin(), order.end(), g);
    EXPECT_EQ(order, (std::array<int, 6>{1, 3, 0, 4, 5, 2}));
}

TEST(Random, UnitFloatReachesBothEnds) {
    struct Edge {
        std::uint64_t value;
        std::uint64_t operator()() { return value; }
    };
    Edge low{0}, high{~0ull};
    EXPECT_EQ(uniformFloat(low, 2.0f, 3.0f), 2.0f);
    EXPECT_EQ(uniformFloat(high, 2.0f, 3.0f), 3.0f);
}

TEST(Trace, LinesCarryTheClocksAndEscapeText) {
    Trace t;
    t.setRecording(true);
    t.setClock([] { return TraceClock{12, 0.5, 0.75}; });
    t.event("log", {{"text", "say \"hi\"\n"}});
    t.event("service", {{"op", "score"}, {"id", "lb"}, {"value", 3000}});
    ASSERT_EQ(t.lines().size(), 2u);
    auto j = nlohmann::json::parse(t.lines()[0]);
    EXPECT_EQ(j["frame"], 12);
    EXPECT_EQ(j["time"], 0.5);
    EXPECT_EQ(j["real"], 0.75);
    EXPECT_EQ(j["event"], "log");
    EXPECT_EQ(j["text"], "say \"hi\"\n");
    EXPECT_EQ(nlohmann::json::parse(t.lines()[1])["value"], 3000);
    // Index 1 is the place right after the opening brace.
    EXPECT_EQ(t.lines()[0].find("\"frame\""), 1u) << "frame leads every line";
}

}  // namespace
}  // namespace dm
