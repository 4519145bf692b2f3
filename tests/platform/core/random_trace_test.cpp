// The random source (exclusive upper bound, seeding, scripting) and trace lines.
#include "platform/core/random.hpp"
#include "platform/log/trace.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <set>

namespace dm {
namespace {

TEST(Random, RangeExcludesTheUpperBoundAndCoversTheRest) {
    Random r(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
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
    EXPECT_THROW(r.range(0, 3), std::logic_error);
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
    EXPECT_EQ(t.lines()[0].find("\"frame\""), 1u) << "frame leads every line";
}

}  // namespace
}  // namespace dm
