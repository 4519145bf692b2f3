// Routines and scheduled calls: waits in game and real time, ownership, catch-up.
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace dm {
namespace {

// Exercises coroutines and named delayed calls that belong to a component. Sequencer's routines
// and callbacks append a label and the current frame number to marks, and the tests step the world
// and read that list to see what ran and when. Starting goes through run, later and every. Ending
// comes from cancelling by name, from deactivating or destroying the object, or from the routine
// finishing.
struct Sequencer : Component {
    std::vector<std::pair<std::string, std::int64_t>> marks;
    void mark(const std::string& what) { marks.emplace_back(what, time().frameCount()); }

    Routine waits(double t) {
        mark("begin");
        co_await seconds(t);
        mark("after");
    }
    Routine realWait(double t) {
        co_await realSeconds(t);
        mark("real");
    }
    Routine frames() {
        co_await nextFrame();
        mark("next");
        co_await nextFrame();
        mark("next");
    }
    Routine forever() {
        for (;;) {
            co_await nextFrame();
            mark("tick");
        }
    }
    Routine hideSelf() {
        co_await nextFrame();
        // Deactivating ends the routine only at its next suspension, so the line after this still
        // runs but nothing after the following co_await does.
        object().setActive(false);
        mark("still running this step");
        co_await nextFrame();
        mark("never");
    }
    void run(Routine r) { startRoutine(std::move(r)); }
    void later(const std::string& name, float delay) {
        invoke(name, delay, [this, name] { mark(name); });
    }
    void every(const std::string& name, float delay, float rate) {
        invokeRepeating(name, delay, rate, [this, name] { mark(name); });
    }
    void stopCalls(const std::string& name) { cancelInvoke(name); }
};

// The members initialize in declaration order, and each needs the one before it: the world makes
// the object, which then takes the component.
struct RoutineTest : ::testing::Test {
    test::TestWorld w{{}, false};
    SceneObject& obj = w.make("o");
    Sequencer& s = obj.addComponent<Sequencer>();
};

TEST_F(RoutineTest, StartsAtOnceAndResumesInTheFirstFrameThatReachesTheWait) {
    w.step();  // frame 1
    s.run(s.waits(0.2));
    ASSERT_EQ(s.marks.size(), 1u);
    EXPECT_EQ(s.marks[0].second, 1);
    // Eleven frames of 1/60 s come to about 0.183 s, still short of the 0.2 s wait.
    w.step(11);
    EXPECT_EQ(s.marks.size(), 1u);
    w.step();  // 12 frames of 1/60 s make 0.2 s exactly
    ASSERT_EQ(s.marks.size(), 2u);
    // The wait began in frame 1, so twelve frames later is frame 13.
    EXPECT_EQ(s.marks[1].second, 13);
}

TEST_F(RoutineTest, GameWaitsStopAtTimeScaleZeroRealWaitsDoNot) {
    w.world.setTimeScale(0);
    s.run(s.waits(0.1));
    s.run(s.realWait(1.0));
    w.run(2.0);
    // The two marks are "begin" from the game wait, made as it started, and "real". The game wait
    // is still pending, since no game time has passed.
    ASSERT_EQ(s.marks.size(), 2u);
    EXPECT_EQ(s.marks[1].first, "real");
    w.world.setTimeScale(1);
    w.run(0.2);
    EXPECT_EQ(s.marks.back().first, "after");
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    s.run(s.frames());
    w.step();
    w.step();
    ASSERT_EQ(s.marks.size(), 2u);
    EXPECT_EQ(s.marks[0].second + 1, s.marks[1].second);
}

TEST_F(RoutineTest, RoutinesEndWithTheirObject) {
    s.run(s.forever());
    w.step(3);
    // The routine suspends before its first mark, so starting it adds nothing and each of the
    // three steps adds one tick.
    EXPECT_EQ(s.marks.size(), 3u);
    obj.setActive(false);
    obj.setActive(true);
    w.step(3);
    EXPECT_EQ(s.marks.size(), 3u) << "deactivation ends routines for good";
    s.run(s.forever());
    w.world.destroy(obj);
    w.step(3);
    EXPECT_EQ(w.world.scheduler().routineCount(), 0u);
}

// One object's routines and calls lie among another's, made before and after them.
TEST_F(RoutineTest, EndingOneObjectsTasksLeavesTheOthersRunning) {
    Sequencer& o = w.make("other").addComponent<Sequencer>();
    o.run(o.forever());
    s.run(s.forever());
    s.every("rep", 0.0f, 0.01f);
    o.every("theirs", 0.0f, 0.01f);
    s.run(s.frames());
    o.run(o.forever());
    s.later("once", 0.5f);
    w.step(1);
    auto ticks = [&] { return std::count_if(o.marks.begin(), o.marks.end(), [](auto& m) { return m.first == "tick"; }); };
    const std::size_t ours = s.marks.size();
    const auto theirs = ticks();
    obj.setActive(false);
    w.step(3);
    EXPECT_EQ(s.marks.size(), ours) << "every routine and call of the object ended";
    // Two "forever" routines over three frames add 2 * 3 = 6 ticks to the count taken before.
    EXPECT_EQ(ticks(), theirs + 2 * 3) << "both of the other's routines go on";
    EXPECT_EQ(w.world.scheduler().routineCount(), 2u);
    // The one call left is "theirs"; both "rep" and "once" went with the deactivated object.
    EXPECT_EQ(w.world.scheduler().callCount(), 1u);
}

TEST_F(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
    s.run(s.hideSelf());
    w.step(3);
    ASSERT_EQ(s.marks.size(), 1u);
    EXPECT_EQ(s.marks[0].first, "still running this step");
    EXPECT_EQ(w.world.scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedAndRepeatingCallsRunInGameTime) {
    s.later("once", 0.5f);
    s.every("rep", 1.0f, 0.5f);
    // Running slightly past 2 s puts the repeat due at 2.0 inside the span.
    w.run(2.01);
    int reps = 0, onces = 0;
    for (auto& m : s.marks) (m.first == "rep" ? reps : onces)++;
    EXPECT_EQ(onces, 1);
    EXPECT_EQ(reps, 3);  // at 1.0, 1.5, 2.0
    s.stopCalls("rep");
    w.run(2.0);
    // One "once" and three "rep" marks make four, so the cancelled call added nothing in two more
    // seconds.
    EXPECT_EQ(s.marks.size(), 4u);
}

TEST_F(RoutineTest, RepeatingCallsCatchUpInALongFrame) {
    s.every("rep", 0.0f, 0.1f);
    // One frame of 0.55 s owes the calls due at 0.0 to 0.5, which is six. The next, at 0.6, lies
    // beyond it.
    w.step(1, 0.55);
    EXPECT_EQ(s.marks.size(), 6u);  // owed at 0.0, 0.1 ... 0.5
}

TEST_F(RoutineTest, CallsEndWithTheirObject) {
    s.every("rep", 0.1f, 0.1f);
    obj.setActive(false);
    w.run(1.0);
    EXPECT_TRUE(s.marks.empty());
}

}  // namespace
}  // namespace dm
