// Objects and components: lifecycle, dispatch, references, finding and removal.
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dm {
namespace {

// Records every callback it gets, with its name.
struct Probe : Component {
    // Stays null until a test sets it, and say drops callbacks until then. An id left empty gives
    // entries such as ".start".
    std::vector<std::string>* out = nullptr;
    std::string id;
    void say(const std::string& what) {
        if (out) out->push_back(id + "." + what);
    }
    void awake() override { say("awake"); }
    void onEnable() override { say("enable"); }
    void start() override { say("start"); }
    void update() override { say("update"); }
    void fixedUpdate() override { say("fixed"); }
    void lateUpdate() override { say("late"); }
    void onDisable() override { say("disable"); }
    void onDestroy() override { say("destroy"); }
};

struct Ticker : Component {
    int ticks = 0;
    void update() override { ++ticks; }
};

// Overrides no callback, so the world has no tick to send it.
struct Quiet : Component {};

struct WorldTest : ::testing::Test {
    test::TestWorld w{{}, false};
    std::vector<std::string> calls;
    // Adding to an active object runs awake and enable before this can set the output, so those
    // two go unrecorded. The clear also drops whatever earlier probes logged, so call this before
    // the steps whose log matters.
    Probe& probe(SceneObject& o, const std::string& id) {
        Probe& p = o.addComponent<Probe>();
        p.out = &calls;
        p.id = id;
        calls.clear();
        return p;
    }
};

TEST_F(WorldTest, LifecycleRunsInOrderAndStartComesBeforeTheFirstTick) {
    SceneObject& o = w.make("o");
    Probe& p = o.addComponent<Probe>();
    p.out = &calls;  // awake and enable ran inside addComponent, before this
    // A frame of 0.02 s is exactly one fixed step long, so each kind of tick appears once.
    w.step(1, 0.02);
    EXPECT_EQ(calls, (std::vector<std::string>{".start", ".fixed", ".update", ".late"}));
    calls.clear();
    w.world.destroy(o);
    EXPECT_TRUE(calls.empty()) << "removal waits for the end of the frame";
    // Ending the frame directly runs the pending removal without another round of ticks, which
    // would add entries to the list.
    w.world.endOfFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{".disable", ".destroy"}));
}

TEST_F(WorldTest, OnlyOverriddenTicksAreDispatched) {
    for (int i = 0; i < 10; ++i) w.make("q").addComponent<Quiet>();
    w.make("t").addComponent<Ticker>();
    w.step();
    // Ten Quiet components and one Ticker give a single dispatch, so the count follows overrides
    // and not components.
    EXPECT_EQ(w.world.dispatchCount(Tick::Update), 1u);
    EXPECT_EQ(w.world.dispatchCount(Tick::FixedUpdate), 0u);
}

TEST_F(WorldTest, InactiveObjectsWakeOnFirstActivation) {
    SceneObject& parent = w.make("parent");
    // The parent goes inactive before the child exists, so the child's probe does not wake when
    // added although the child's own flag is on.
    parent.setActive(false);
    SceneObject& child = w.make("child", &parent);
    Probe& p = child.addComponent<Probe>();
    p.out = &calls;
    w.step();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    // Waking happens inside setActive, while start waits for the next step.
    EXPECT_EQ(calls, (std::vector<std::string>{".awake", ".enable"}));
    // A second activation repeats disable and enable but not awake, and start still comes only
    // once.
    parent.setActive(false);
    parent.setActive(true);
    w.step(1, 0.001);  // no fixed step in so short a frame
    EXPECT_EQ(calls, (std::vector<std::string>{".awake", ".enable", ".disable", ".enable", ".start", ".update", ".late"}));
}

TEST_F(WorldTest, DisabledComponentGetsNoTicksButStaysAwake) {
    SceneObject& o = w.make("o");
    Ticker& t = o.addComponent<Ticker>();
    w.step();
    t.setEnabled(false);
    w.step(3);
    // One tick from the first step and none from the three taken while disabled.
    EXPECT_EQ(t.ticks, 1);
    t.setEnabled(true);
    w.step();
    EXPECT_EQ(t.ticks, 2);
}

TEST_F(WorldTest, ReferencesReadEmptyOnceTheTargetIsRemoved) {
    SceneObject& o = w.make("o");
    SceneObject& child = w.make("child", &o);
    Ref<SceneObject> objRef(o);
    // The component sits on the child, so its reference empties only if removing the parent
    // reaches down through the hierarchy.
    Ref<Ticker> compRef(child.addComponent<Ticker>());
    ASSERT_TRUE(objRef && compRef);
    w.world.destroy(o);
    w.step();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef) << "children go with their parent";
    // A new object in the same slot must not revive the old reference.
    SceneObject& again = w.make("again");
    EXPECT_FALSE(objRef);
    EXPECT_TRUE(Ref<SceneObject>(again));
}

// Removed objects and components leave their memory to the next of their size
// (except under the address sanitizer, which must see every block come and go).
TEST_F(WorldTest, ARemovedObjectsMemoryServesTheNextAndOldReferencesStayEmpty) {
    SceneObject& o = w.make("shot");
    Ticker& t = o.addComponent<Ticker>();
    // The addresses are kept as plain pointers for comparison only, because the objects behind
    // them are gone by then. A build with the address sanitizer leaves the comparisons out, hence
    // maybe_unused.
    [[maybe_unused]] const void* objectAt = &o;
    [[maybe_unused]] const void* componentAt = &t;
    Ref<SceneObject> objRef(o);
    Ref<Ticker> compRef(t);
    w.world.destroy(o);
    w.step();
    SceneObject& next = w.make("next shot");
    Ticker& nextTicker = next.addComponent<Ticker>();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(&next, objectAt);
    EXPECT_EQ(&nextTicker, componentAt);
#endif
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    // A reference made now finds the new component, while the old ones stay empty though the
    // address may be the same. A reference therefore depends on more than the address.
    EXPECT_EQ(Ref<Ticker>(nextTicker).get(), &nextTicker);
    w.step();
    EXPECT_EQ(nextTicker.ticks, 1) << "a fresh component, ticked from zero";
}

TEST_F(WorldTest, RemovingOneComponentLeavesTheObject) {
    SceneObject& o = w.make("o");
    Probe& p = probe(o, "p");
    Ticker& t = o.addComponent<Ticker>();
    w.world.destroy(p);
    w.step();
    EXPECT_EQ(o.getComponent<Probe>(), nullptr);
    EXPECT_EQ(o.getComponent<Ticker>(), &t);
    // The probe still ticks during the step, as removal comes at the frame's end, so only the last
    // entry is checked.
    EXPECT_EQ(calls.back(), "p.destroy");
}

// Ticks of several classes, some told to the world by class and one attached as a
// plain component, interleaved in one list; each says its name when it ticks.
struct Named : Component {
    // Must be set before the first tick, since update writes through it without a check.
    std::vector<std::string>* out = nullptr;
    std::string id;
    // Runs inside the component's own tick, after its name is logged, so a test can change the
    // tick list in the middle of a pass.
    std::function<void()> alsoDo;
    void update() override {
        out->push_back(id);
        if (alsoDo) alsoDo();
    }
};
// Adds only a distinct type; the update it runs is the one it inherits.
struct OtherNamed : Named {};
struct Louder : Named {
    // The "!" shows that this override ran and not the one in Named.
    void update() override {
        out->push_back(id + "!");
        if (alsoDo) alsoDo();
    }
};

TEST_F(WorldTest, TicksRunInListOrderAcrossClassesRemovalsAndReenabling) {
    std::vector<Named*> n;
    // Takes a pointer to any of the three classes and keeps it as Named*. The index in n follows
    // the order of adding, from a at 0 to f at 5, and the steps below rely on it.
    auto add = [&](auto made, const std::string& id) {
        made->out = &calls;
        made->id = id;
        n.push_back(made);
    };
    SceneObject& o = w.make("o");
    add(&o.addComponent<Named>(), "a");
    add(&o.addComponent<Named>(), "b");
    add(&o.addComponent<OtherNamed>(), "c");
    auto plain = std::make_unique<Named>();
    // The raw pointer is taken first, because attach is given the unique_ptr and plain is empty
    // afterwards.
    Named* p = plain.get();
    w.world.attach(o, std::move(plain), phasesOf<Named>());  // no class given: virtual calls
    add(p, "d");
    add(&o.addComponent<Louder>(), "e");
    add(&o.addComponent<Named>(), "f");
    w.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "d", "e!", "f"}));

    // Switched off during the pass: b and e do not tick. Switched back on during
    // it, an already started component joins the end of the list and waits.
    n[5]->setEnabled(false);
    // This step passes with f switched off, so f is out of the list before the pass being tested
    // begins.
    w.step();
    calls.clear();
    // Runs within a's tick, before the others have had theirs, and clears itself so that it acts
    // in one pass only.
    n[0]->alsoDo = [&] {
        n[1]->setEnabled(false);
        n[4]->setEnabled(false);
        n[5]->setEnabled(true);
        n[0]->alsoDo = nullptr;
    };
    w.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d"}));
    calls.clear();
    // b rejoins behind f, which came back in the pass before, so it now ticks last instead of
    // second.
    n[1]->setEnabled(true);
    w.world.destroy(*n[2]);
    w.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "d", "f", "b"})) << "removal waits for the frame's end";
    calls.clear();
    w.step();
    // With c removed, the others keep their order, and e is still switched off.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "d", "f", "b"}));
}

// What the world keeps about a component beside it lasts exactly as long as it.
struct SaysItsHandle : Component {
    // Points at a variable of the test, which must outlive the component because the destructor
    // writes to it.
    Handle* seen = nullptr;
    ~SaysItsHandle() override {
        if (seen) *seen = handle();
    }
};

TEST_F(WorldTest, AComponentsHandleLastsThroughItsDestructorAndItsBookkeepingGoesWithIt) {
    // The records are shared by the whole program, so the test compares against this starting
    // count and not against zero.
    const std::size_t before = gComponentRecords.liveCount();
    {
        SaysItsHandle loose;  // never attached: no handle, nothing kept
        EXPECT_FALSE(loose.handle());
        EXPECT_EQ(loose.phases(), 0u);
    }
    Handle seen;
    SceneObject& o = w.make("o");
    SaysItsHandle& c = o.addComponent<SaysItsHandle>();
    c.seen = &seen;
    const Handle h = c.handle();
    o.addComponent<Ticker>();
    // One record each for the SaysItsHandle and the Ticker.
    EXPECT_EQ(gComponentRecords.liveCount(), before + 2);
    w.world.destroy(o);
    w.step();
    // The destructor read the same handle the component had while attached, so the record is
    // released only after the destructor body has run.
    EXPECT_EQ(seen, h);
    EXPECT_EQ(gComponentRecords.liveCount(), before);
}

TEST_F(WorldTest, DelayedRemovalCountsGameTime) {
    SceneObject& o = w.make("o");
    Ref<SceneObject> ref(o);
    w.world.destroy(o, 0.5f);
    // At 0.45 s the 0.5 s delay is not yet over. The frozen 2 s add nothing, and the last 0.1 s
    // takes game time to 0.55.
    w.run(0.45);
    EXPECT_TRUE(ref);
    w.world.setTimeScale(0);
    w.run(2.0);
    EXPECT_TRUE(ref) << "a frozen game removes nothing by delay";
    w.world.setTimeScale(1);
    w.run(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, FindReturnsActiveObjectsInSceneOrder) {
    SceneObject& a = w.make("a");
    SceneObject& a1 = w.make("a1", &a);
    SceneObject& b = w.make("b");
    SceneObject& off = w.make("off");
    for (SceneObject* o : {&a, &a1, &b, &off}) o->setTag("enemy");
    // Retagging a leaves a1, b and off as "enemy", and off is then made inactive. Scene order puts
    // a1, a child of a, ahead of the later root b.
    a.setTag("Player");
    off.setActive(false);
    EXPECT_EQ(w.world.findWithTag("enemy"), &a1);
    EXPECT_EQ(w.world.findAllWithTag("enemy"), (std::vector<SceneObject*>{&a1, &b}));
    EXPECT_EQ(w.world.findWithTag("player"), nullptr) << "tags compare exactly";
    b.addComponent<Ticker>();
    off.addComponent<Ticker>();
    // Two Tickers exist, but the one on the inactive object is not found.
    EXPECT_EQ(w.world.findObjectsOfType<Ticker>().size(), 1u);
    EXPECT_EQ(w.world.findByPath("a/a1"), &a1);
    EXPECT_EQ(a.find("a1"), &a1);
}

// A template written in code: a root with one child and a probe.
struct CodeTemplate : ObjectTemplate {
    // Set this before instantiating, since build hands it on to the probe it creates.
    std::vector<std::string>* out;
    std::string name_ = "Thing";
    const std::string& name() const override { return name_; }
    SceneObject& build(World& world, SceneObject* parent) const override {
        SceneObject& root = world.createObject("Thing", parent);
        world.createObject("Part", &root);
        // The test expects "copy.awake" in the log, which needs out and id to be set first. The
        // world therefore holds awake and enable back until build has returned, unlike a plain
        // addComponent on an active object.
        Probe& p = root.addComponent<Probe>();
        p.out = out;
        p.id = "copy";
        return root;
    }
};

TEST_F(WorldTest, TemplateCopyIsAwakeOnReturnAndStartsLater) {
    CodeTemplate t;
    t.out = &calls;
    SceneObject& parent = w.make("parent");
    parent.transform().setPosition({0, 10, 0});
    SceneObject& copy = w.world.instantiate(t, {1, 2, 3}, euler(0, 90, 0), &parent);
    EXPECT_EQ(calls, (std::vector<std::string>{"copy.awake", "copy.enable"}));
    EXPECT_EQ(copy.parent(), &parent);
    // Read as a local pose, the height would be 10 + 2 = 12 under this parent.
    EXPECT_NEAR(copy.transform().position().y, 2.0f, 1e-5f) << "the pose given is a world pose";
    EXPECT_EQ(copy.childCount(), 1);
    w.step(1, 0.001);
    EXPECT_EQ(calls[2], "copy.start");
}

struct TwoScenes : SceneSource {
    // Makes 0 and 1 the valid indices, so the request for scene 7 below is refused.
    int sceneCount() const override { return 2; }
    void buildScene(World& world, int index) override { world.createObject("scene" + std::to_string(index)); }
};

TEST_F(WorldTest, SceneLoadsAtFrameEndAndKeepsSurvivors) {
    TwoScenes scenes;
    w.world.setSceneSource(&scenes);
    // Loads at once, so scene0 can be found a few lines later without a step, whereas loadScene
    // waits for the frame's end.
    w.world.loadSceneNow(0);
    SceneObject& keeper = w.make("keeper");
    w.world.markSurvivesSceneLoads(keeper);
    Ref<SceneObject> first(w.world.findByPath("scene0"));
    // Lets a second pass in the first scene, so the zero checked below shows that the level clock
    // was reset by the load.
    w.run(1.0);
    w.world.loadScene(1);
    EXPECT_TRUE(first) << "the old scene stays until the frame ends";
    w.step();
    EXPECT_FALSE(first);
    EXPECT_NE(w.world.findByPath("scene1"), nullptr);
    EXPECT_NE(w.world.findByPath("keeper"), nullptr);
    EXPECT_EQ(w.world.activeScene(), 1);
    EXPECT_NEAR(w.world.time().timeSinceLevelLoad(), 0.0f, 1e-6f);
    // One trace line for each of the two loads so far, the immediate and the deferred one.
    EXPECT_EQ(w.traced("scene").size(), 2u);
    w.world.loadScene(7);
    w.step();
    EXPECT_EQ(w.world.activeScene(), 1) << "an index outside the build is refused";
}

struct FixedCounter : Component {
    int steps = 0;
    float seenDelta = 0;
    void fixedUpdate() override {
        ++steps;
        // Inside a fixed step deltaTime gives the fixed step's length, 0.02 s, and not the
        // frame's.
        seenDelta = time().deltaTime();
    }
};

TEST_F(WorldTest, FixedStepsFollowScaledTime) {
    FixedCounter& c = w.make("c").addComponent<FixedCounter>();
    w.run(1.0);
    // One second holds 1 / 0.02 = 50 steps. At half speed the next second adds 25, and at scale 0
    // the third adds none.
    EXPECT_EQ(c.steps, 50);
    EXPECT_FLOAT_EQ(c.seenDelta, 0.02f);
    w.world.setTimeScale(0.5f);
    w.run(1.0);
    EXPECT_EQ(c.steps, 75);
    w.world.setTimeScale(0);
    w.run(1.0);
    EXPECT_EQ(c.steps, 75);
    EXPECT_NEAR(w.world.time().realtimeSinceStartup(), 3.0f, 1e-3f);
    // Game time is 1 + 0.5 + 0 = 1.5 s over the three real seconds.
    EXPECT_NEAR(w.world.time().time(), 1.5f, 1e-3f);
    // The scale was changed twice, to 0.5 and to 0, and each change left one trace line.
    EXPECT_EQ(w.traced("timescale").size(), 2u);
}

TEST_F(WorldTest, FixedStepsPerFrameAreCapped) {
    FixedCounter& c = w.make("c").addComponent<FixedCounter>();
    w.step(1, 1.0);  // one long frame
    // At 0.02 s a step this frame would owe 50 steps, but it runs only as many as the setting
    // allows.
    EXPECT_EQ(c.steps, w.world.settings().maxStepsPerFrame);
}

}  // namespace
}  // namespace dm
