// Contact and trigger callbacks: enter once, stay every step, exit once; which pairs
// report; and pairs ended by removal or switching off.
#include "physics_scene.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace dm {
namespace {

using test::ContactProbe;
using test::PhysicsScene;

int indexOf(const std::vector<std::string>& calls, const std::string& call) {
    auto it = std::find(calls.begin(), calls.end(), call);
    return it == calls.end() ? -1 : static_cast<int>(it - calls.begin());
}

struct ContactsTest : ::testing::Test {
    PhysicsScene s;
    SceneObject& ground = s.box("ground", {0, -0.5f, 0}, {20, 1, 20});
    ContactProbe& groundProbe = PhysicsScene::probe(ground);
};

TEST_F(ContactsTest, ALandingBallEntersOnceStaysEveryStepAndExitsOnce) {
    SceneObject& ball = s.ball("ball", {0, 2, 0});
    ContactProbe& ballProbe = PhysicsScene::probe(ball);
    s.steps(200);
    EXPECT_TRUE(PhysicsScene::body(ball).isSleeping()) << "the stays below go on while it sleeps";
    ASSERT_EQ(ballProbe.count("enter ground"), 1);
    const int enteredAt = indexOf(ballProbe.calls, "enter ground");
    EXPECT_EQ(ballProbe.count("stay ground"), static_cast<int>(ballProbe.calls.size()) - enteredAt - 1)
        << "a stay in every step after the enter";
    EXPECT_EQ(groundProbe.calls.size(), ballProbe.calls.size()) << "both sides are told";
    EXPECT_EQ(groundProbe.count("enter ball"), 1);

    const Collision& hit = ballProbe.lastEnter;
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.y, 1, 1e-3f) << "from the ground towards the ball";
    EXPECT_NEAR(hit.contacts[0].point.y, 0, 0.05f);
    EXPECT_GT(hit.relativeVelocity.y, 5) << "the ground's velocity minus the falling ball's";
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(groundProbe.lastEnter.rigidbody, &PhysicsScene::body(ball));
    EXPECT_NEAR(groundProbe.lastEnter.contacts[0].normal.y, -1, 1e-3f);

    ball.transform().setPosition({0, 10, 0});
    s.steps(5);
    EXPECT_EQ(ballProbe.count("exit ground"), 1);
    EXPECT_EQ(ballProbe.calls.back(), "exit ground");
    EXPECT_EQ(groundProbe.calls.back(), "exit ball");
}

TEST_F(ContactsTest, AColliderOnAChildOfABodyTellsItsObjectAndTheBodysObject) {
    SceneObject& crate = s.w.make("crate");
    crate.transform().setPosition({0, 1, 0});
    Rigidbody& rb = crate.addComponent<Rigidbody>();
    SceneObject& part = s.w.make("part", &crate);
    part.transform().setLocalPosition({0.3f, 0, 0});
    BoxCollider& partCollider = part.addComponent<BoxCollider>();
    ContactProbe& crateProbe = PhysicsScene::probe(crate);
    ContactProbe& partProbe = PhysicsScene::probe(part);
    s.steps(40);
    EXPECT_EQ(crateProbe.count("enter ground"), 1);
    EXPECT_EQ(partProbe.count("enter ground"), 1);
    EXPECT_EQ(groundProbe.lastEnter.collider, &partCollider);
    EXPECT_EQ(groundProbe.lastEnter.object, &part);
    EXPECT_EQ(groundProbe.lastEnter.rigidbody, &rb);
    EXPECT_NEAR(part.transform().position().y, 0.5f, 0.05f) << "the child's box rests on the ground";
}

struct PairCase {
    const char* name;
    bool triggerBox;       // the box in the ball's way is a trigger
    bool boxHasBody;       // ... carried by a kinematic body
    bool ballKinematic;    // the ball overlapping it is kinematic, not dynamic
    bool ballHasBody;
    const char* expected;  // the box's first call, or "" for none
    bool triggerBall = false;
};

// Pairs where neither side listens are not tracked; a listener that arrives while
// the pair touches is told from then on, beginning with an enter.
TEST(ContactPairsTest, AListenerAddedToAPairAlreadyTouchingIsToldEnterThenStay) {
    PhysicsScene s;
    s.box("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& ball = s.ball("ball", {0, 0.6f, 0});
    s.steps(20);
    ContactProbe& late = PhysicsScene::probe(ball);
    s.steps(3);
    ASSERT_GE(late.calls.size(), 2u);
    EXPECT_EQ(late.calls[0], "enter ground");
    EXPECT_EQ(late.calls[1], "stay ground");
}

// A world nobody listened in: a listener already on an object whose collider joins
// later is told, and so is one that comes after the last listener went.
TEST(ContactPairsTest, AWorldWithoutListenersNoticesTheFirstOneThatCanHear) {
    PhysicsScene s;
    s.box("ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject& ball = s.w.make("ball");
    ball.transform().setPosition({0, 0.6f, 0});
    ContactProbe& early = PhysicsScene::probe(ball);
    s.steps(5);
    ball.addComponent<SphereCollider>().radius = 0.5f;
    ball.addComponent<Rigidbody>();
    s.steps(20);
    ASSERT_FALSE(early.calls.empty());
    EXPECT_EQ(early.calls[0], "enter ground");

    SceneObject& other = s.ball("other", {3, 0.6f, 0});
    s.w.world.destroy(early);
    s.steps(20);
    ContactProbe& late = PhysicsScene::probe(other);
    s.steps(2);
    ASSERT_FALSE(late.calls.empty());
    EXPECT_EQ(late.calls[0], "enter ground");
}

TEST(ContactPairsTest, OnlyPairsWithAMovingBodyOrATriggerAndABodyReport) {
    const PairCase cases[] = {
        {"dynamic on static", false, false, false, true, "enter ball"},
        {"dynamic on kinematic", false, true, false, true, "enter ball"},
        {"kinematic in static", false, false, true, true, ""},
        {"kinematic in kinematic", false, true, true, true, ""},
        {"static in static", false, false, false, false, ""},
        {"kinematic in static trigger", true, false, true, true, "trigger-enter ball"},
        {"static in kinematic trigger", true, true, false, false, "trigger-enter ball"},
        {"static in static trigger", true, false, false, false, ""},
        {"dynamic trigger in static", false, false, false, true, "trigger-enter ball", true},
    };
    for (const PairCase& c : cases) {
        PhysicsScene s;
        SceneObject& box = s.box("box", {0, 0, 0}, {2, 2, 2});
        box.getComponent<BoxCollider>()->isTrigger = c.triggerBox;
        if (c.boxHasBody) box.addComponent<Rigidbody>().setKinematic(true);
        ContactProbe& probe = PhysicsScene::probe(box);
        SceneObject& ball = s.w.make("ball");
        ball.transform().setPosition({0, 1.2f, 0});
        ball.addComponent<SphereCollider>().isTrigger = c.triggerBall;
        if (c.ballHasBody) ball.addComponent<Rigidbody>().setKinematic(c.ballKinematic);
        s.steps(1);
        if (*c.expected)
            EXPECT_EQ(probe.calls, std::vector<std::string>{c.expected}) << c.name;
        else
            EXPECT_TRUE(probe.calls.empty()) << c.name;
    }
}

TEST(ContactPairsTest, LayersTheMatrixKeepsApartPassThroughEachOther) {
    Settings settings;
    settings.collisionMatrix[8] &= ~(1u << 9);
    settings.collisionMatrix[9] &= ~(1u << 8);
    PhysicsScene s(settings);
    SceneObject& floor = s.box("floor", {0, -0.5f, 0}, {10, 1, 10}, 9);
    ContactProbe& probe = PhysicsScene::probe(floor);
    SceneObject& ball = s.ball("ball", {0, 1, 0});
    ball.setLayer(8);
    s.steps(50);
    EXPECT_LT(ball.transform().position().y, -2);
    EXPECT_TRUE(probe.calls.empty());
}

TEST_F(ContactsTest, ATriggerReportsEnterOnceStayWhileInsideAndExitOnce) {
    SceneObject& zone = s.box("zone", {5, 1, 0}, {2, 2, 2});
    zone.getComponent<BoxCollider>()->isTrigger = true;
    ContactProbe& zoneProbe = PhysicsScene::probe(zone);
    SceneObject& runner = s.ball("runner", {0, 1, 0}, 0.25f);
    PhysicsScene::body(runner).setKinematic(true);
    ContactProbe& runnerProbe = PhysicsScene::probe(runner);
    for (int i = 0; i <= 100; ++i) {
        runner.transform().setPosition({i * 0.1f, 1, 0});
        s.steps(1);
    }
    EXPECT_EQ(zoneProbe.count("trigger-enter runner"), 1);
    EXPECT_EQ(zoneProbe.count("trigger-exit runner"), 1);
    // Inside while the centre is within 4 - 0.25 .. 6 + 0.25, about 25 positions.
    EXPECT_NEAR(zoneProbe.count("trigger-stay runner"), 24, 2);
    EXPECT_EQ(runnerProbe.count("trigger-enter zone"), 1);
    EXPECT_EQ(runnerProbe.count("trigger-exit zone"), 1);
    EXPECT_EQ(runnerProbe.calls.back(), "trigger-exit zone");
    EXPECT_EQ(groundProbe.calls.size(), 0u) << "a kinematic ball never collides with static ground";
}

// Walks at a steady velocity, as the player's controller does: a velocity change
// toward the target in every physics step, facing where it goes.
struct Walker : Component {
    Vec3 velocity{10, 0, 2};
    int steps = 0;
    void fixedUpdate() override {
        // The body turns with the aim, a little every step.
        transform().setRotation(euler(0, 15.0f * std::sin(0.3f * static_cast<float>(++steps)), 0));
        Rigidbody& rb = *object().getComponent<Rigidbody>();
        rb.addForce(velocity - Vec3{rb.velocity().x, 0, rb.velocity().z}, ForceMode::VelocityChange);
        rb.addForce({0, -10 * rb.mass(), 0}, ForceMode::Force);
    }
};

// Pushing along a wall bounces off it by centimetres from step to step: that is
// still one contact, and walking away ends it.
TEST_F(ContactsTest, ACharacterWalkingIntoABoxTouchesItOnce) {
    SceneObject& wall = s.box("wall", {3, 1.5f, 0}, {1, 3, 40});
    ContactProbe& wallProbe = PhysicsScene::probe(wall);
    SceneObject& walker = s.w.make("walker");
    walker.transform().setPosition({0, 0.9f, -10});
    walker.addComponent<BoxCollider>().size = {0.8f, 1.8f, 0.8f};
    walker.getComponent<BoxCollider>()->friction = 0;
    Rigidbody& body = walker.addComponent<Rigidbody>();
    body.setFreezeRotation(true);
    body.setMass(70);
    body.setUseGravity(false);
    walker.addComponent<Walker>();
    s.steps(static_cast<int>(2 / s.dt()));
    EXPECT_EQ(wallProbe.count("enter walker"), 1);
    EXPECT_EQ(wallProbe.count("exit walker"), 0);
    EXPECT_EQ(groundProbe.count("enter walker"), 1);

    walker.getComponent<Walker>()->velocity = {-10, 0, 0};
    s.steps(25);
    EXPECT_EQ(wallProbe.count("exit walker"), 1);
    EXPECT_EQ(wallProbe.calls.back(), "exit walker");
}

// A removal asked for in a callback takes effect at the frame's end; from then on
// the object is in no contact, even in the frame's later steps. A timed removal
// leaves it touching until its time comes.
TEST_F(ContactsTest, AnObjectOnItsWayOutGetsNoFurtherContacts) {
    struct Taker : Component {
        float delay = 0;
        void onCollisionStay(const Collision& c) override {
            if (c.object->name() == "ball") destroy(*c.object, delay);
        }
    };
    for (float delay : {0.0f, 0.5f}) {
        SCOPED_TRACE(delay);
        groundProbe.calls.clear();
        Ref<SceneObject> ball = s.ball("ball", {0, 0.5f, 0});
        ground.addComponent<Taker>().delay = delay;
        s.w.step(1, 5 * s.dt());  // five steps in one frame
        const int stays = groundProbe.count("stay ball");
        if (delay == 0) {
            EXPECT_EQ(stays, 1) << "the stay that asked for the removal, then nothing";
            EXPECT_FALSE(ball);
        } else {
            EXPECT_EQ(stays, 4) << "still there for its half second";
            s.w.step(30, s.dt());
            EXPECT_FALSE(ball);
        }
        EXPECT_EQ(groundProbe.count("exit ball"), 1);
        s.w.world.destroy(*ground.getComponent<Taker>());
        s.steps(1);
    }
}

struct Ending {
    const char* name;
    std::function<void(PhysicsScene&, SceneObject& ball)> end;
    bool atOnce;  // the exit comes before the next step; else with the removal at the frame's end
};

TEST_F(ContactsTest, RemovingOrSwitchingOffEndsAPairWithOneExit) {
    const Ending endings[] = {
        {"switch the collider off",
         [](PhysicsScene&, SceneObject& b) { b.getComponent<SphereCollider>()->setEnabled(false); }, true},
        {"deactivate the object", [](PhysicsScene&, SceneObject& b) { b.setActive(false); }, true},
        {"remove the object", [](PhysicsScene& s, SceneObject& b) { s.w.world.destroy(b); }, false},
        {"remove the body",
         [](PhysicsScene& s, SceneObject& b) { s.w.world.destroy(*b.getComponent<Rigidbody>()); }, false},
    };
    for (const Ending& e : endings) {
        Ref<SceneObject> ball = s.ball("ball", {0, 0.5f, 0});
        s.steps(3);
        ASSERT_EQ(groundProbe.calls.back(), "stay ball") << e.name;
        groundProbe.calls.clear();
        e.end(s, *ball);
        EXPECT_EQ(groundProbe.count("exit ball"), e.atOnce ? 1 : 0) << e.name;
        s.steps(3);
        EXPECT_EQ(groundProbe.count("exit ball"), 1) << e.name;
        EXPECT_EQ(groundProbe.calls.back(), "exit ball") << e.name << ": nothing after the exit";
        if (ball) s.w.world.destroy(*ball);
        s.steps(1);
        groundProbe.calls.clear();
    }
}

// Callbacks that switch colliders off, deactivate and remove objects while the
// report is running must leave nothing dangling (the sanitizers watch).
struct Wrecker : Component {
    SceneObject* victim = nullptr;
    void onCollisionEnter(const Collision& c) override {
        c.collider->setEnabled(false);
        victim->setActive(false);
        object().getComponent<SphereCollider>()->setEnabled(false);
        world().destroy(*victim);
    }
};

TEST_F(ContactsTest, CallbacksMaySwitchOffAndRemoveWhatTheReportIsAbout) {
    SceneObject& other = s.ball("other", {3, 0.5f, 0});
    std::vector<std::string> otherCalls;
    PhysicsScene::probe(other).mirror = &otherCalls;
    SceneObject& ball = s.ball("ball", {0, 1, 0});
    ContactProbe& ballProbe = PhysicsScene::probe(ball);
    ball.addComponent<Wrecker>().victim = &other;
    s.steps(30);
    EXPECT_EQ(ballProbe.calls, (std::vector<std::string>{"enter ground", "exit ground"}));
    EXPECT_EQ(groundProbe.count("exit ball"), 1);
    EXPECT_EQ(groundProbe.count("exit other"), 1);
    EXPECT_EQ(groundProbe.calls.back().substr(0, 4), "exit");
    EXPECT_EQ(otherCalls.back(), "exit ground");
    EXPECT_EQ(std::count(otherCalls.begin(), otherCalls.end(), "exit ground"), 1);
    EXPECT_EQ(s.w.world.findByPath("other"), nullptr) << "removed at the end of that frame";
}

}  // namespace
}  // namespace dm
