// One seed, one game: the demo tour, a level and the arena, each played three
// times from a fresh save, write byte-identical traces.
#include "support/program.hpp"

#include <gtest/gtest.h>

namespace dm::test {
namespace {

// The arguments are added to those shared by every run. The name becomes part of the test's name,
// so it must be unique and use only letters, digits or underscores.
struct Play {
    const char* name;
    std::vector<std::string> args;
};

class Determinism : public ::testing::TestWithParam<Play> {};

TEST_P(Determinism, ThreeRunsWithOneSeedTraceTheSame) {
    TempDir dir;
    const std::string save = (dir / "save.sqlite").string(), trace = (dir / "trace.jsonl").string();
    std::string first;
    for (int run = 0; run < 3; ++run) {
        // Empties the folder before each run, because all three use the same save and trace paths.
        // Otherwise a later run would start from the progress the earlier one saved and could
        // rightly differ.
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) std::filesystem::remove_all(e.path());
        std::vector<std::string> args = {"--headless", "--content", sourceContent(), "--seed", "18",
                                         "--save",     save,        "--trace",       trace};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        ProgramResult r = runDuskmere(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::string traced = readAll(trace);
        // Guards against a hollow pass, since traces that are all empty would also be equal.
        ASSERT_GT(traced.size(), 1000u) << "too little traced to tell";
        // The first trace is the baseline for the second and third. The comparison is a plain bool
        // so that a mismatch doesn't print two whole traces; the message counts runs from 1.
        if (run == 0)
            first = std::move(traced);
        else
            ASSERT_TRUE(traced == first) << GetParam().name << ": run " << run + 1 << " traced differently";
    }
}

INSTANTIATE_TEST_SUITE_P(Plays, Determinism,
                         ::testing::Values(Play{"tour", {"--bot", "demo"}},
                                           Play{"level", {"--scene", "2", "--bot", "scene"}},
                                           Play{"arena", {"--scene", "5", "--bot", "scene"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dm::test
