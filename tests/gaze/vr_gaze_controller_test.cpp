// The gaze loop: which item the gaze picks, the order of enter and exit, the
// fill and the single completion, and how a control's own handling replaces
// the item's events.
#include "gaze_scene.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

using ::testing::ElementsAre;
using test::GazeScene;
using Kind = GazeScene::Kind;

constexpr Vec3 kCentre{0, 0, 0};
constexpr Vec3 kRight{300, 0, 0};  // 3 world units right of the centre

TEST(GazeControllerTest, AGazedButtonIsHighlightedAtOnceAndPressedOnceAfterTwoSeconds) {
    GazeScene scene;
    VRTargetItem& item = scene.addItem("Play", kCentre, Kind::Button);
    auto& button = *item.object().getComponent<Button>();
    int presses = 0;
    button.onClick.addListener([&] { ++presses; });

    scene.step();  // the gaze arrives: highlight, reticle shown, fill armed
    EXPECT_TRUE(button.isHighlighted());
    EXPECT_TRUE(scene.radialImage->object().activeSelf());
    // The arrival frame arms the fill without adding to it, so a press takes 1 + 128 frames. After
    // 127 of them the ring stands at 127/128.
    scene.step(127);  // 127 / 64 s of fill
    EXPECT_EQ(presses, 0);
    EXPECT_NEAR(scene.radialImage->fillAmount(), 127.0f / 128, 1e-6f);
    scene.step();  // the 2 s are full
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(scene.radialImage->object().activeSelf());

    // Long enough for three more fills. Completion hides the ring but leaves the item selected, so
    // the highlight stays while no second press comes.
    scene.step(400);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button.isHighlighted());
}

TEST(GazeControllerTest, NothingUnderTheGazeEndsTheSelectionLikeAPlainElement) {
    struct Case {
        const char* what;
        float lookAtX;  // where the camera moves; -1: turn away from the canvas
    };
    // At x = 3 the camera faces the plain image head on, so the ray does hit something there, just
    // nothing that carries an item.
    const Case cases[] = {{"empty space", -1}, {"an element with no item", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GazeScene scene;
        VRTargetItem& item = scene.addItem("Item", kCentre);
        scene.addImage("Plain", kRight);
        scene.recordEvents(item, "item");
        // One arrival frame and 39 of fill: the ring is partly full, so the checks below prove
        // that it was emptied and not merely unused.
        scene.step(40);
        ASSERT_GT(scene.radialImage->fillAmount(), 0);

        if (c.lookAtX < 0)
            scene.lookAway();
        else
            scene.lookAt(c.lookAtX);
        // A single frame has to do it all: send the exit, forget both targets, hide and empty the
        // ring, and move the reticle back to rest.
        scene.step();
        EXPECT_THAT(scene.log, ElementsAre("enter item", "exit item"));
        EXPECT_FALSE(scene.controller->_target);
        EXPECT_FALSE(scene.controller->_previousTarget);
        EXPECT_FALSE(scene.radialImage->object().activeSelf());
        EXPECT_EQ(scene.radialImage->fillAmount(), 0);
        EXPECT_EQ(scene.reticle->_timer, 0);
        const Transform& eye = scene.eye->transform();
        // The rest point follows the camera's new pose: (0, 0, -5) after turning away, (3, 0, 5)
        // in front of the plain image.
        Vec3 rest = eye.position() + eye.forward() * 5.0f;
        EXPECT_NEAR(distance(scene.reticle->ReticleTransform()->position(), rest), 0, 1e-4f);

        scene.step(10);  // nothing more to exit
        EXPECT_EQ(scene.log.size(), 2u);
    }
}

TEST(GazeControllerTest, MovingFromOneItemToAnotherEntersTheNewOneFirstAndKeepsTheTime) {
    GazeScene scene;
    VRTargetItem& a = scene.addItem("A", kCentre);
    VRTargetItem& b = scene.addItem("B", kRight);
    scene.recordEvents(a, "A");
    scene.recordEvents(b, "B");

    scene.step(1 + 48);  // arrive on A, then 0.75 s of fill
    scene.lookAt(3);
    scene.step();  // straight onto B, no frame on nothing
    // The new item is entered before the old one is exited. An exit listener that clears state
    // shared between items would therefore undo what the enter listener has just set.
    EXPECT_THAT(scene.log, ElementsAre("enter A", "enter B", "exit A"));
    // The frame that lands on B adds no fill, like any arrival. The timer goes on from A's 48
    // frames, and these 79 bring it to 127, one short of completion.
    scene.step(128 - 48 - 1);
    EXPECT_EQ(scene.log.size(), 3u);
    scene.step();  // B completes 0.75 s early
    EXPECT_THAT(scene.log, ElementsAre("enter A", "enter B", "exit A", "complete B"));
}

TEST(GazeControllerTest, AnItemIsCompletedOnceWhileTheGazeRestsAndAgainAfterLookingBack) {
    GazeScene scene;
    VRTargetItem& item = scene.addItem("Item", kCentre);
    scene.recordEvents(item, "item");
    scene.step(1 + 128 + 300);
    EXPECT_THAT(scene.log, ElementsAre("enter item", "complete item"));

    scene.lookAway();
    // One frame without a target is enough to end the selection, so the next look enters the item
    // afresh and arms the ring again.
    scene.step();
    scene.lookAt(0);
    // One arrival frame and 127 of fill, so the fourth entry is the second enter and the
    // completion is still a frame away.
    scene.step(128);
    EXPECT_EQ(scene.log.size(), 4u);  // a full fill is needed again
    scene.step();
    EXPECT_THAT(scene.log, ElementsAre("enter item", "complete item", "exit item", "enter item", "complete item"));
}

// A control's own handling and the events exclude each other, per kind of call.
TEST(GazeControllerTest, AControlsOwnHandlingReplacesTheEvents) {
    struct Case {
        Kind kind;
        std::vector<std::string> events;
        bool highlighted;
        int presses;
    };
    // A button takes over all three calls: highlight on enter and exit, a press on completion. A
    // bare Selectable can highlight but has no press, so its completion still goes out as an
    // event. With no control, everything goes out as events.
    const Case cases[] = {
        {Kind::Plain, {"enter item", "complete item", "exit item"}, false, 0},
        {Kind::Button, {}, true, 1},
        {Kind::SelectableOnly, {"complete item"}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        GazeScene scene;
        VRTargetItem& item = scene.addItem("Item", kCentre, c.kind);
        scene.recordEvents(item, "item");
        int presses = 0;
        if (auto* button = item.object().getComponent<Button>()) button->onClick.addListener([&] { ++presses; });
        auto* control = item.object().getComponent<Selectable>();

        // Exactly up to the completing frame, so highlight is read while the gaze still rests on
        // the item. The events are compared after looking away, which lets an exit event show up
        // if one is sent.
        scene.step(1 + 128);
        EXPECT_EQ(control && control->isHighlighted(), c.highlighted);
        scene.lookAway();
        scene.step();
        EXPECT_EQ(scene.log, c.events);
        EXPECT_EQ(presses, c.presses);
        if (control) {
            EXPECT_FALSE(control->isHighlighted());
        }
    }
}

TEST(GazeControllerTest, TheFirstResultCarryingAnItemWinsAndPlainElementsDoNotBlockIt) {
    GazeScene scene;
    VRTargetItem& back = scene.addItem("Back", kCentre);
    VRTargetItem& front = scene.addItem("Front", kCentre);  // later in the canvas: drawn on top
    scene.step();
    EXPECT_EQ(scene.controller->_target.get(), &front);

    // A plain element on top of both is skipped.
    scene.addImage("Cover", kCentre);
    // With the front item gone, the cover is the topmost hit and the back item lies behind it. The
    // search has to pass over the cover, whereas a plain element with no item behind it ends the
    // selection.
    front.object().setActive(false);
    scene.step();
    EXPECT_EQ(scene.controller->_target.get(), &back);
}

TEST(GazeControllerTest, NoCompletionWhileTheTimeScaleIsZero) {
    GazeScene scene;
    VRTargetItem& item = scene.addItem("Item", kCentre);
    scene.recordEvents(item, "item");
    scene.tw.world.setTimeScale(0);
    scene.step(1000);
    // Entering does not depend on game time, so it happens even while the scale is zero.
    EXPECT_THAT(scene.log, ElementsAre("enter item"));
    scene.tw.world.setTimeScale(1);
    // 128 frames and not 129, because the arrival frame was already spent while time stood still.
    scene.step(128);
    EXPECT_THAT(scene.log, ElementsAre("enter item", "complete item"));
}

TEST(GazeControllerTest, ThePointerSitsAtTheWholeHalvesOfTheEyeTexture) {
    struct Case {
        int width, height;
        Vec2 pointer;
    };
    // Integer halves round down: 1439 gives 719, 1601 gives 800, and a texture of one pixel gives
    // 0.
    const Case cases[] = {{1440, 1600, {720, 800}}, {1439, 1601, {719, 800}}, {1, 1, {0, 0}}};
    for (const Case& c : cases) {
        GazeScene scene(test::eyeTexture(c.width, c.height));
        scene.step();
        EXPECT_EQ(scene.controller->m_pointerEventData.position, c.pointer) << c.width << "x" << c.height;
        EXPECT_EQ(scene.controller->m_pointerEventData.eventSystem.get(), scene.events);
    }
}

TEST(GazeControllerTest, AnItemRemovedUnderTheGazeIsForgotten) {
    GazeScene scene;
    VRTargetItem& item = scene.addItem("Item", kCentre);
    scene.step(10);
    scene.tw.world.destroy(item.object());
    // The item goes while its ring is partly full. The check comes after two frames, so it does
    // not promise that the reference is already empty after the first.
    scene.step(2);
    EXPECT_FALSE(scene.controller->_previousTarget);
    EXPECT_FALSE(scene.radialImage->object().activeSelf());
}

TEST(GazeControllerTest, WorksWithoutAReticleButNeverCompletes) {
    GazeScene scene;
    // Completion is what the reticle's fill reports, so without one the item can still be entered
    // and exited but 300 frames, more than two fills, complete nothing.
    scene.controller->_reticle.reset();
    VRTargetItem& item = scene.addItem("Item", kCentre);
    scene.recordEvents(item, "item");
    scene.step(300);
    scene.lookAway();
    scene.step();
    EXPECT_THAT(scene.log, ElementsAre("enter item", "exit item"));
}

TEST(GazeControllerTest, AMissingEventSystemIsReportedOnce) {
    GazeScene scene;
    scene.controller->_eventSystem.reset();
    scene.addItem("Item", kCentre);
    scene.step(5);
    // Five frames give one line. The item is in plain view, yet no target is found, since picking
    // goes through the event system.
    EXPECT_EQ(scene.tw.logLines.size(), 1u);
    EXPECT_FALSE(scene.controller->_target);
}

}  // namespace
}  // namespace dm
