// ScriptedInput: when presses and holds go down and up, head and look handling,
// the missing-object message, quit and the end of the script.
#include "platform/input/scripted_input.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dm {
namespace {

class ScriptedInputTest : public testing::Test {
protected:
    // Replaces only the backend. The Input, the objects, the resolve count and the log carry over,
    // so a test that loads twice must reset what it depends on.
    void load(std::string_view text) {
        backend = std::make_unique<ScriptedInput>(
            parseInputScript(text, "test.txt"),
            [this](std::string_view path) -> std::optional<Quat> {
                // Counts lookups, so a test can tell that the backend has stopped following an
                // object, not just that the pose stayed the same.
                ++resolves;
                auto it = objects.find(std::string(path));
                // An empty result tells the backend that the object does not exist, which is
                // different from an object with an identity pose.
                if (it == objects.end()) return std::nullopt;
                return it->second;
            },
            [this](const std::string& line) { log.push_back(line); });
    }
    void frame(double realTime) {
        // Must come before poll(): the edges that poll() creates have to survive until the checks,
        // and those of the previous frame have to be gone.
        input.beginFrame();
        backend->poll(input, realTime);
    }

    Input input;
    std::unique_ptr<ScriptedInput> backend;
    std::map<std::string, Quat> objects;  // what the fake scene's look poses are now
    int resolves = 0;
    std::vector<std::string> log;
};

TEST_F(ScriptedInputTest, PressLastsOneFrame) {
    load("1 press Fire1\n1 key press Space\n1 mouse press 1\n");
    frame(0.5);
    EXPECT_FALSE(input.getButton("Fire1"));
    frame(1.02);  // the event is due at 1, this is the first frame at or past it
    EXPECT_TRUE(input.getButtonDown("Fire1"));
    EXPECT_TRUE(input.getButton("Fire1"));
    EXPECT_TRUE(input.getKeyDown(Key::Space));
    EXPECT_TRUE(input.getMouseButtonDown(1));
    // All events have been applied, but the presses still await their release, so the script is
    // not over yet.
    EXPECT_FALSE(backend->finished());
    // A press has no duration of its own; it is let go at the next frame with a later time, here
    // 1.04.
    frame(1.04);
    EXPECT_TRUE(input.getButtonUp("Fire1"));
    EXPECT_FALSE(input.getButton("Fire1"));
    EXPECT_TRUE(input.getKeyUp(Key::Space));
    EXPECT_TRUE(input.getMouseButtonUp(1));
    EXPECT_TRUE(backend->finished());
    frame(1.06);
    EXPECT_FALSE(input.getButtonUp("Fire1"));
}

TEST_F(ScriptedInputTest, PressesInConsecutiveFramesAreSeparateTaps) {
    load("1 press Fire1\n1.1 press Fire1\n");
    frame(1.0);
    frame(1.1);
    // The first tap must be released before the second press is applied. In the other order the
    // button would still be held, and the second press would give no down edge.
    EXPECT_TRUE(input.getButtonUp("Fire1"));
    EXPECT_TRUE(input.getButtonDown("Fire1"));
    EXPECT_TRUE(input.getButton("Fire1"));
    frame(1.2);
    EXPECT_FALSE(input.getButton("Fire1"));
}

TEST_F(ScriptedInputTest, TimedHoldReleasesOnFirstFrameAtOrAfterItsEnd) {
    struct Case {
        std::vector<double> frames;
        std::size_t releaseFrame;
    };
    // The hold is due to end at 1 + 0.5 = 1.5. In the third case it begins late, at 1.2; counted
    // from there it would end at 1.7 and still be held at 1.6.
    const Case cases[] = {
        {{1.0, 1.25, 1.5, 1.75}, 2},  // a frame exactly at the end
        {{1.0, 1.49, 1.51, 1.6}, 2},  // the first frame past it
        {{1.2, 1.4, 1.6}, 2},         // the end counts from the script time, not the late start
    };
    for (const auto& c : cases) {
        load("1 hold Jump 0.5\n");
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            frame(c.frames[i]);
            EXPECT_EQ(input.getButton("Jump"), i < c.releaseFrame) << "frame at " << c.frames[i];
            EXPECT_EQ(input.getButtonUp("Jump"), i == c.releaseFrame) << "frame at " << c.frames[i];
        }
        EXPECT_TRUE(backend->finished());
        // The next case starts its times again, so it gets a new Input without the up edge left by
        // this one.
        input = Input{};
    }
}

TEST_F(ScriptedInputTest, HoldShorterThanAFrameIsStillHeldForOne) {
    load("1 hold Jump 0.001\n");
    frame(1.0);
    EXPECT_TRUE(input.getButton("Jump"));
    // The release needs a later time than the press, not merely another poll, so a repeated
    // timestamp keeps the button down.
    frame(1.0);  // a frame with no time passing: not yet released
    EXPECT_TRUE(input.getButton("Jump"));
    // The hold should end at 1.001, and 1.016 is the first frame past that.
    frame(1.016);
    EXPECT_TRUE(input.getButtonUp("Jump"));
}

TEST_F(ScriptedInputTest, UntimedHoldStaysUntilReleasedAndLaterHoldIsNotCutShort) {
    load("1 hold Jump 1\n1.5 release Jump\n1.7 hold Jump\n3 release Jump\n");
    frame(1.0);
    // The explicit release comes before the timed end at 2 and must also cancel it, or the hold
    // that starts at 1.7 would be cut off there.
    frame(1.5);
    EXPECT_TRUE(input.getButtonUp("Jump"));
    frame(1.7);
    EXPECT_TRUE(input.getButtonDown("Jump"));
    frame(2.5);  // the first hold's timed release would have come here
    EXPECT_TRUE(input.getButton("Jump"));
    // The release at 3 is still to come, so the script is not finished.
    EXPECT_FALSE(backend->finished());
    frame(3.0);
    EXPECT_TRUE(input.getButtonUp("Jump"));
    EXPECT_TRUE(backend->finished());
}

TEST_F(ScriptedInputTest, EventsInOneLongFrameApplyInOrder) {
    load("1 axis \"Mouse X\" 0.5\n2 axis \"Mouse X\" -0.25\n3 head 90 -10 5\n2.5 head 0 0\n");
    // All four events are due in this one frame. The later value of each kind wins by script time,
    // so the head event at 3 beats the one at 2.5 although it is written first.
    frame(10.0);
    EXPECT_EQ(input.getAxis("Mouse X"), -0.25f);
    // The script line reads yaw 90, pitch -10, roll 5, and euler() takes pitch, yaw, roll.
    EXPECT_EQ(input.headPose(), euler(-10, 90, 5));
}

TEST_F(ScriptedInputTest, LookFollowsAMovingTargetUntilTheNextHeadEvent) {
    objects["Menu/Panel/Level1"] = euler(0, 10, 0);
    load("1 look Menu/Panel/Level1\n3 head 0 0\n");
    frame(1.0);
    EXPECT_EQ(input.headPose(), euler(0, 10, 0));
    objects["Menu/Panel/Level1"] = euler(5, 20, 0);
    // No event falls on this frame. The pose changes because an active look resolves its path
    // again on later polls.
    frame(2.0);
    EXPECT_EQ(input.headPose(), euler(5, 20, 0));
    frame(3.0);
    EXPECT_EQ(input.headPose(), euler(0, 0, 0));
    // Taken after the head event has ended the look. An unchanged count at 4.0 shows that the path
    // is no longer looked up at all.
    int before = resolves;
    objects["Menu/Panel/Level1"] = euler(30, 30, 0);
    frame(4.0);
    EXPECT_EQ(resolves, before);
    EXPECT_EQ(input.headPose(), euler(0, 0, 0));
}

TEST_F(ScriptedInputTest, MissingObjectIsLoggedOnceAndLeavesTheHead) {
    load("0 head 45 0\n1 look Ghost Room/Ghost\n");
    // The look is active in the last three of these frames and fails in each, yet it logs one line
    // and the head keeps its earlier yaw of 45.
    for (double t : {0.0, 1.0, 1.1, 1.2}) frame(t);
    EXPECT_EQ(log, std::vector<std::string>{"input script: no object at 'Ghost Room/Ghost'"});
    EXPECT_EQ(input.headPose(), euler(0, 45, 0));
    objects["Ghost Room/Ghost"] = euler(0, 90, 0);  // the object turns up later
    // A missing object does not cancel the look, so the head turns to it as soon as the path
    // resolves.
    frame(1.3);
    EXPECT_EQ(input.headPose(), euler(0, 90, 0));
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ScriptedInputTest, QuitAndFinished) {
    load("2 quit\n1 press Fire1\n");
    frame(1.0);
    EXPECT_FALSE(backend->quitRequested());
    frame(2.0);
    EXPECT_TRUE(backend->quitRequested());
    // The quit line is written first but sorts after the press. By 2.0 the press has been released
    // as well, so nothing is pending.
    EXPECT_TRUE(backend->finished());

    load("");
    // With no events there is nothing to wait for, so the backend is finished before its first
    // poll, and an ended script does not count as a quit request.
    EXPECT_TRUE(backend->finished());
    EXPECT_FALSE(backend->quitRequested());
}

TEST(ScriptedInput, LookEventsNeedAResolver) {
    // The constructor refuses a look event without a resolver, so the mistake shows at once and
    // not when the event falls due. Scripts without look events may pass null.
    EXPECT_THROW(ScriptedInput(parseInputScript("1 look A", "t"), nullptr, nullptr), std::logic_error);
    EXPECT_NO_THROW(ScriptedInput(parseInputScript("1 press Fire1", "t"), nullptr, nullptr));
}

}  // namespace
}  // namespace dm
