// Moving platforms and animated scenery: the shuttle between waypoint volumes, the
// riding surface carrying the real player, the stairs, the animation started on
// contact, the per-frame spinner and the sprite sheet's cells.
#include "environment/animator_begin.hpp"
#include "environment/effect.hpp"
#include "environment/platform_move.hpp"
#include "environment/platfromstick.hpp"
#include "environment/sprite_sheet.hpp"
#include "environment/stair_enabler.hpp"

#include "platform/render/renderer.hpp"
#include "player/player_rig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dm {
namespace {

// A kinematic platform between two waypoints at x = 0 and x = 10.
struct ShuttleRig {
    // Without a volume B is a bare marker: the platform can still head for it but nothing there
    // turns it round.
    explicit ShuttleRig(bool volumeAtB = true) {
        a = &waypoint("PointA", "pointa", {0, 0, 0}, true);
        b = &waypoint("PointB", "pointb", {10, 0, 0}, volumeAtB);
        platform = &w.make("Platform");
        // The platform and the volumes are each one unit wide, so they touch when their centres
        // are one unit apart, at about x = 9 on the way to B.
        platform->addComponent<BoxCollider>().setSize({1, 0.2f, 1});
        platform->addComponent<Rigidbody>().setKinematic(true);
        move = &platform->addComponent<PlatformMove>();
        move->pointa = *a;
        move->pointb = *b;
    }
    SceneObject& waypoint(const char* name, const char* tag, Vec3 at, bool volume) {
        SceneObject& o = w.make(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        if (volume) {
            auto& box = o.addComponent<BoxCollider>();
            box.setSize({1, 1, 1});
            box.isTrigger = true;
        }
        return o;
    }
    float x() const { return platform->transform().position().x; }
    test::TestWorld w;
    SceneObject *a, *b, *platform;
    PlatformMove* move;
};

TEST(PlatformMove, ShuttlesBetweenItsWaypointVolumesAtTwoUnitsASecond) {
    ShuttleRig r;
    // The platform is made inside A's volume, and that contact is what sends it off toward B.
    r.w.step(2);
    EXPECT_EQ(r.move->topoint, 1) << "set off by the volume it started in";
    float before = r.x();
    r.w.run(1);
    EXPECT_NEAR(r.x() - before, 2, 0.05f);
    float furthest = 0;
    float nearest = 10;
    int turns = 0;
    // Ten seconds are enough for two turns: about 4.5 s to reach B's volume at two units a second,
    // then about 4 s back to A's.
    for (int i = 0, heading = 1; i < 60 * 10; ++i) {
        r.w.step(1);
        turns += r.move->topoint != heading;
        heading = r.move->topoint;
        furthest = std::max(furthest, r.x());
        // The lowest point is taken only after the first turn, since the platform starts at x = 0
        // and would fail the last check at once.
        if (turns > 0) nearest = std::min(nearest, r.x());
    }
    EXPECT_GE(turns, 2) << "back at B's volume, forth at A's";
    EXPECT_LT(furthest, 10) << "each volume turns it before it reaches the waypoint's pivot";
    EXPECT_GT(nearest, 0);
}

TEST(PlatformMove, SpinsAtRestAndStopsAtAWaypointWhoseVolumeItNeverTouches) {
    ShuttleRig still;
    // With A's volume off nothing sets topoint, so the platform turns on the spot: 10 frames at 3
    // degrees make 30.
    still.a->getComponent<BoxCollider>()->setEnabled(false);
    still.move->y = 3;
    still.w.step(10);
    EXPECT_EQ(still.move->topoint, 0);
    EXPECT_EQ(still.x(), 0);
    EXPECT_NEAR(still.platform->transform().eulerAngles().y, 30, 1e-3f) << "3 degrees a frame";

    ShuttleRig open(false);
    // The 10 units take 5 s at two units a second, so the platform has been standing at B for
    // about two seconds.
    open.w.run(7);
    EXPECT_FLOAT_EQ(open.x(), 10);
    EXPECT_EQ(open.move->topoint, 1) << "stays there, heading for B";
}

// The real player on a riding surface that travels 6 units along +x and stops.
struct RideRig {
    RideRig() {
        // The surface is 0.4 thick around height 0.3, so its top is at 0.5 and the player starts
        // just above it.
        rig.player->transform().setPosition({0, 0.51f, 0});
        platform = &w.make("Platform");
        platform->setTag("platform");
        platform->transform().setPosition({0, 0.3f, 0});
        platform->addComponent<BoxCollider>().setSize({8, 0.4f, 8});
        platform->addComponent<Rigidbody>().setKinematic(true);
        platform->addComponent<platfromstick>();
        SceneObject& start = w.make("Start");
        start.transform().setPosition({0, 0.3f, 0});
        end = &w.make("End");
        end->transform().setPosition({6, 0.3f, 0});
        auto& move = platform->addComponent<PlatformMove>();
        move.pointa = start;
        move.pointb = *end;
        // Set by hand because the waypoints here have no volumes to start the platform. For the
        // same reason it stops at the end, after about three seconds.
        move.topoint = 1;
    }
    Vec3 at() const { return rig.player->transform().position(); }
    // Boarding is judged by the parent alone: the platform takes the player as its child.
    bool riding() const { return rig.player->parent() == platform; }
    test::PlayerWorld w;
    // The rig is built in the world above it, so the order of these two members matters.
    test::PlayerRig rig{w};
    SceneObject *platform, *end;
};

TEST(platfromstick, CarriesTheRealPlayerWhoStillWalksJumpsAndFiresThenLetsGo) {
    RideRig r;
    r.w.frames(5);
    ASSERT_TRUE(r.riding()) << "a child of the surface it stands on";
    // Both starting points are taken once the player is aboard, so the comparison covers only the
    // ride.
    Vec3 boarded = r.at();
    float platformAt = r.platform->transform().position().x;
    r.w.frames(50);
    EXPECT_NEAR(r.at().x - boarded.x, r.platform->transform().position().x - platformAt, 0.1f) << "carried along";
    EXPECT_NEAR(r.at().z, boarded.z, 0.1f);

    // The player walks along z while the platform moves along x, so the change in z is the
    // player's own.
    r.w.axes(0, 0.2f);
    r.w.frames(25);
    r.w.axes(0, 0);
    r.w.frames(2);
    EXPECT_NEAR(r.at().z - boarded.z, 1, 0.2f) << "walks on it at its own speed";
    EXPECT_TRUE(r.riding());

    Transform& aim = r.rig.upper->transform();
    // The target is placed ten units along the current line of aim, from the first child of the
    // head, so that the shot needs no turning.
    Vec3 inSight = r.rig.head->child(0).transform().position() + aim.forward() * 10.0f;
    Enemy& target = r.w.enemy("Target", inSight);
    r.w.hold("Fire1");
    r.w.frames(2);
    r.w.release("Fire1");
    EXPECT_LT(target.CurrentHp, target.MaxHP) << "fires while riding";

    r.w.hold("Jump");
    bool leftIt = false;
    // The contact may take a few frames to end after the key goes down, so the loop waits up to
    // ten and stops at the first without a parent.
    for (int i = 0; i < 10 && !leftIt; ++i) {
        r.w.frames(1);
        leftIt = !r.riding();
    }
    r.w.release("Jump");
    EXPECT_TRUE(leftIt) << "a jump ends the contact";
    EXPECT_EQ(r.rig.player->parent(), nullptr);
    for (int i = 0; i < 150 && !r.riding(); ++i) r.w.frames(1);
    EXPECT_TRUE(r.riding()) << "landing on it again boards again";

    // Walks toward -x until the edge of the surface is passed; the limit keeps a player who stays
    // aboard from hanging the test.
    r.w.axes(-1, 0);
    for (int i = 0; i < 100 && r.riding(); ++i) r.w.frames(1);
    r.w.axes(0, 0);
    // Leaves time to drop the half unit from the surface to the ground.
    r.w.frames(20);
    EXPECT_EQ(r.rig.player->parent(), nullptr) << "a top-level object once off";
    EXPECT_NEAR(r.at().y, 0, 0.05f) << "down on the ground";
    auto& roots = r.w.world.roots();
    // An empty parent alone is not enough: the world's own list of top-level objects must hold the
    // player again.
    EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [&](auto& o) { return o.get() == r.rig.player; }));
    EXPECT_NE(std::find(r.w.logLines.begin(), r.w.logLines.end(), "Exit Collsion"), r.w.logLines.end());
}

TEST(platfromstick, IgnoresAnythingButThePlayer) {
    RideRig r;
    // The crate's underside is at 1.0, half a unit above the surface, so it falls and lands while
    // the platform is moving.
    SceneObject& crate = r.w.box("Crate", "Untagged", {2, 1.5f, 2}, {1, 1, 1});
    crate.addComponent<Rigidbody>();
    r.w.frames(40);
    EXPECT_EQ(crate.parent(), nullptr);
}

TEST(StairEnabler, ShowsTheStairsOnceBothSwitchesAreGoneOrWereNeverSet) {
    test::TestWorld w;
    SceneObject& stairs = w.make("Stairs");
    stairs.setActive(false);
    SceneObject& one = w.make("Switch1");
    SceneObject& two = w.make("Switch2");
    auto& enabler = w.make("Enabler").addComponent<StairEnabler>();
    enabler.Switch1 = one;
    enabler.Switch2 = two;
    enabler.InviStairs = stairs;
    w.step(1);
    w.world.destroy(one);
    // The removal has to take effect before the enabler can see the switch as gone.
    w.step(2);
    EXPECT_FALSE(stairs.activeSelf()) << "one switch still stands";
    w.world.destroy(two);
    w.step(2);
    EXPECT_TRUE(stairs.activeSelf());

    SceneObject& more = w.make("MoreStairs");
    more.setActive(false);
    // Both switch fields are left unset. They read as empty just like references to removed
    // objects, so the stairs appear on the first step.
    w.make("Unwired").addComponent<StairEnabler>().InviStairs = more;
    w.step(1);
    EXPECT_TRUE(more.activeSelf());
}

TEST(AnimatorBegin, OnlyThePlayersTouchStartsTheAnimation) {
    test::TestWorld w;
    SceneObject& statue = w.make("Statue");
    statue.addComponent<BoxCollider>().setSize({4, 1, 4});
    auto& animator = statue.addComponent<Animator>();
    // Starts switched off, so that a running animator can only be the result of a touch.
    animator.setEnabled(false);
    statue.addComponent<AnimatorBegin>();
    auto drop = [&](const char* tag, float x) {
        SceneObject& ball = w.make(tag);
        ball.setTag(tag);
        // The balls fall 0.75 units onto the statue, whose top is at 0.5. They land at x = -1 and
        // x = 1, apart enough not to touch each other.
        ball.transform().setPosition({x, 1.5f, 0});
        ball.addComponent<SphereCollider>().setRadius(0.25f);
        ball.addComponent<Rigidbody>();
    };
    drop("Untagged", -1);
    w.run(1);
    EXPECT_FALSE(animator.enabled());
    drop("Player", 1);
    w.run(1);
    EXPECT_TRUE(animator.enabled());
}

TEST(Effect, TurnsByItsDegreesEveryFrameWhateverTheFrameTime) {
    for (double dt : {1.0 / 60, 1.0 / 20}) {
        test::TestWorld w;
        SceneObject& fan = w.make("Fan");
        auto& spin = fan.addComponent<Effect>();
        spin.y = 2;
        // Nine frames at 2 degrees make 18 for both frame times, though one run lasts three times
        // as long as the other.
        w.step(9, dt);
        EXPECT_NEAR(fan.transform().eulerAngles().y, 18, 1e-3f) << dt;
    }
}

struct SheetRig {
    SheetRig(int columns, int rows) {
        SceneObject& o = w.make("Sheet");
        renderer = &o.addComponent<Renderer>();
        sheet = &o.addComponent<sprite_sheet>();
        sheet->_uvTieX = columns;
        sheet->_uvTieY = rows;
    }
    Vec2 offset() { return renderer->material().getTextureOffset(Material::kMainTexture); }
    Vec2 scale() { return renderer->material().getTextureScale(Material::kMainTexture); }
    test::TestWorld w;
    Renderer* renderer;
    sprite_sheet* sheet;
};

TEST(sprite_sheet, RunsAFourByTwoSheetRowByRowFromTheTopAndRepeatsEveryPointEightSeconds) {
    SheetRig r(4, 2);
    // Frames of 0.05 s, read mid-cell: the cell of frame 2k + 1 is k.
    for (int frame = 1; frame <= 32; ++frame) {
        r.w.step(1, 0.05);
        if (frame % 2 == 0) continue;
        // A cell lasts 0.1 s, two frames. Frame 7 gives 7 / 2 = 3, the end of the top row, and
        // frame 17 gives 8, which wraps to cell 0.
        int cell = (frame / 2) % 8;
        SCOPED_TRACE(frame);
        EXPECT_EQ(r.sheet->_lastIndex, cell);
        EXPECT_FLOAT_EQ(r.offset().x, 0.25f * static_cast<float>(cell % 4));
        // Texture offsets grow upward, so the top row, cells 0 to 3, lies at 0.5 and the second
        // row at 0.
        EXPECT_FLOAT_EQ(r.offset().y, cell < 4 ? 0.5f : 0.0f);
        EXPECT_EQ(r.scale(), Vec2(0.25f, 0.5f));
    }
}

TEST(sprite_sheet, AOneByOneSheetShowsTheWholeTextureAndIsSetOnce) {
    SheetRig r(1, 1);
    r.w.step(1);
    EXPECT_EQ(r.offset(), Vec2(0, 0));
    EXPECT_EQ(r.scale(), Vec2(1, 1));
    // A value written from outside shows whether the sheet sets the offset again. With one cell
    // the index does not change, so this value must survive.
    r.renderer->material().setTextureOffset(Material::kMainTexture, {0.3f, 0.3f});
    r.w.run(2);
    EXPECT_EQ(r.offset(), Vec2(0.3f, 0.3f)) << "never touched again";
}

TEST(sprite_sheet, WithoutARendererItSwitchesItselfOffAndAnEmptyGridIsAContentError) {
    test::TestWorld w;
    auto& sheet = w.make("Bare").addComponent<sprite_sheet>();
    w.step(1);
    EXPECT_FALSE(sheet.enabled());
    // The missing renderer is handled at run time only and is not reported as a content error.
    EXPECT_TRUE(sheet.validate().empty());
    // No rows means no cells to choose from, so validation has to refuse the sheet.
    sheet._uvTieY = 0;
    EXPECT_FALSE(sheet.validate().empty());
}

}  // namespace
}  // namespace dm
