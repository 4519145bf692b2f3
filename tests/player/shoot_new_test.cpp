// The alternative controller: the fixed fire rate, the mouse look and its pitch stop,
// the jump off anything touched, the hit-counting health, the weapon key, and its
// bullet aimed by the view ray.
#include "player/shoot_new.hpp"

#include "platform/ui/image.hpp"
#include "player/player_rig.hpp"
#include "projectiles/playersbullet.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <functional>
#include <vector>

namespace dm {
namespace {

// Runs the queued input changes at the start of the next frame, so key presses are
// fresh ones that frame.
struct KeyPad : InputBackend {
    // Last frame's keys go up before the queued ones go down, so a key queued for two frames in a
    // row is a fresh press each time.
    void poll(Input& input, double) override {
        for (Key k : down) input.releaseKey(k);
        for (Key k : queued) input.pressKey(k);
        down.swap(queued);
        queued.clear();
    }
    std::vector<Key> queued, down;
};

constexpr double kStep = 0.02;

struct AltRig {
    AltRig() {
        world().setInputBackend(&pad);
        // `ShootNew::hit` is static and would carry one case's ray result into the next, so the
        // statics are reset here and again in the destructor.
        ShootNew::resetStatics();
        player = &w.make("Player");
        player->setTag("Player");
        player->setLayer(8);
        // The box is 2 high around its middle, so its underside is at 4, exactly the top of
        // `floor`.
        player->transform().setPosition({0, 5, 0});
        auto& box = player->addComponent<BoxCollider>();
        box.setSize({1, 2, 1});
        box.friction = 0;
        body = &player->addComponent<Rigidbody>();
        body->setUseGravity(false);
        body->setFreezeRotation(true);
        // Head must be made before Yaw: the tests read them as children 0 and 1. The muzzle hangs
        // under the head and so follows its pitch; at rest it is at (0, 6, 1), one unit ahead of
        // the camera.
        SceneObject& head = w.make("Head", player);
        head.transform().setLocalPosition({0, 1, 0});
        muzzle = &w.make("Muzzle", &head);
        muzzle->transform().setLocalPosition({0, 0, 1});
        w.make("Yaw", player);
        camera = &w.make("Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0, 6, 0});
        camera->addComponent<Camera>();
        w.make("Point0", camera);
        w.make("Point1", camera);
        shot.extra = [](SceneObject& o) {
            o.setLayer(10);
            auto& rb = o.addComponent<Rigidbody>();
            rb.setUseGravity(false);
            // The bullet is given its own body explicitly, which is why the body is added first.
            o.addComponent<playersbullet>().rb = &rb;
        };
        // Added after the children and the camera, so they are in place when the controller joins
        // the scene.
        alt = &player->addComponent<ShootNew>();
        alt->projectile = TemplateRef{&shot};
    }
    ~AltRig() { ShootNew::resetStatics(); }
    World& world() { return w.world; }
    Input& input() { return w.world.input(); }
    void frames(int n = 1) { w.step(n, kStep); }
    // A floor under the player, tagged as asked.
    SceneObject& floor(const std::string& tag) {
        SceneObject& f = w.make("Floor");
        f.setTag(tag);
        // The middle at 3.5 with a thickness of 1 puts the top at 4, touching the player from the
        // start, so no fall comes before the contact.
        f.transform().setPosition({0, 3.5f, 0});
        f.addComponent<BoxCollider>().setSize({20, 1, 20});
        return f;
    }

    test::TestWorld w{test::gameSettings()};
    KeyPad pad;
    test::MadeTemplate shot{"Shot"};
    SceneObject *player, *muzzle, *camera;
    Rigidbody* body;
    ShootNew* alt;
};

TEST(ShootNew, HoldingFireShootsEveryFifthOfASecondWhateverTheWeapon) {
    struct Case {
        int weapon;
        float attackSpeed;
    };
    // The two attack speeds differ a thousandfold, yet both cases must show the same interval of
    // 0.2 s.
    for (Case c : {Case{0, 10}, Case{2, 0.01f}}) {
        SCOPED_TRACE(c.weapon);
        AltRig r;
        r.floor("ground");
        r.alt->currentlyEquiped = c.weapon;
        r.alt->AttackSpeed = c.attackSpeed;
        r.frames(1);
        r.input().pressButton("Fire1");
        std::vector<double> shots;
        // 60 frames are 1.2 s. Even at the longest permitted gap of 0.22 s that leaves room for
        // the five shots asked for below.
        for (int i = 0; i < 60; ++i) {
            int before = r.shot.copies(r.world());
            r.frames(1);
            // A shot shows as a rise in the number of active copies across one frame, so the check
            // relies on no older copy vanishing in that same frame.
            if (r.shot.copies(r.world()) > before) shots.push_back(r.world().time().clock());
        }
        // Stops the test here, because with fewer than two shots the loop below would compare
        // nothing and pass.
        ASSERT_GE(shots.size(), 5u);
        for (std::size_t i = 1; i < shots.size(); ++i) {
            EXPECT_GE(shots[i] - shots[i - 1], 0.2 - 1e-6);
            EXPECT_LE(shots[i] - shots[i - 1], 0.2 + kStep + 1e-6) << "plus at most one physics step";
        }
        SceneObject* first = r.world().findByPath("Shot");
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first->getComponent<playersbullet>(), nullptr);
    }
}

TEST(ShootNew, MouseLookTurnsWhileTheRightButtonIsHeldAndPitchStopsAtFifty) {
    AltRig r;
    r.frames(1);
    r.input().pressMouse(1);
    r.input().setAxis("Mouse X", 6);
    r.input().setAxis("Mouse Y", 100);
    r.frames(1);
    // The axis value is multiplied by 5: 6 turns into 30 degrees. For the pitch, 100 would give
    // -500 and is cut to -50.
    EXPECT_FLOAT_EQ(r.alt->mouseX, 30);
    EXPECT_FLOAT_EQ(r.alt->mouseY, -50) << "mouse up, head up, to the stop";
    // At 50 degrees upwards the forward vector's height is sin 50, about 0.77.
    EXPECT_GT(r.player->child(0).transform().forward().y, 0.7f);
    EXPECT_LT(angle(r.player->transform().rotation(), euler(0, 30, 0)), 0.01f) << "the body only turns";
    EXPECT_LT(angle(r.player->child(1).transform().rotation(), euler(0, 30, 0)), 0.01f);
    // An axis keeps its value, so without this the yaw would grow by another 30 on the next frame.
    r.input().setAxis("Mouse X", 0);
    r.input().setAxis("Mouse Y", -300);
    r.frames(1);
    EXPECT_FLOAT_EQ(r.alt->mouseY, 50);
    r.input().releaseMouse(1);
    // Written straight into the field with the button up, to show that the limit is applied on
    // each frame and not just while looking around.
    r.alt->mouseY = 80;
    r.frames(1);
    EXPECT_FLOAT_EQ(r.alt->mouseY, 50) << "held in range with the button up too";
    EXPECT_FLOAT_EQ(r.alt->mouseX, 30);
}

TEST(ShootNew, JumpsOffAWallItTouchesSideways) {
    for (bool wall : {true, false}) {
        SCOPED_TRACE(wall);
        AltRig r;
        if (wall) {
            SceneObject& w = r.w.make("Wall");
            // The wall is 1 wide around x = 1, so its near face is at 0.5, flush with the side of
            // the player's box. There is no floor and the wall has no tag, which leaves this touch
            // as the only possible reason for a jump.
            w.transform().setPosition({1.0f, 5, 0});
            w.addComponent<BoxCollider>().setSize({1, 20, 4});
        }
        r.input().pressButton("Jump");
        float fastestUp = 0;
        for (int i = 0; i < 10; ++i) {
            r.frames(1);
            // Keeps the peak over ten frames, since gravity starts to reduce the speed after
            // take-off. It starts at 0, so without a wall the check means that the speed was not
            // upwards after any frame.
            fastestUp = std::max(fastestUp, r.body->velocity().y);
        }
        if (wall)
            EXPECT_NEAR(fastestUp, std::sqrt(2 * 6 * 10.0f), 0.3f) << "take-off speed of a 6-unit jump";
        else
            EXPECT_LE(fastestUp, 0) << "nothing touched, no jump";
    }
}

TEST(ShootNew, HitsCountDownHealthByTheirTagAndNothingHappensBelowZero) {
    struct Case {
        const char* tag;
        float loss;
    };
    for (Case c : {Case{"projectile", 25}, Case{"missile", 40}, Case{"bullet", 4}, Case{"ground", 0}}) {
        SCOPED_TRACE(c.tag);
        AltRig r;
        r.floor(c.tag);
        r.alt->CurrentHp = 10;
        // The player rests on the tagged floor for a full second, yet the loss is counted once,
        // for the contact's beginning. From 10, "projectile" leaves -15, "missile" -30 and
        // "bullet" 6.
        r.frames(50);
        EXPECT_FLOAT_EQ(r.alt->CurrentHp, 10 - c.loss);
        EXPECT_TRUE(r.alt->isActiveAndEnabled()) << "no death";
    }
}

TEST(ShootNew, TheKeyLCyclesTheWeaponIndexWhileEveryCrosshairStaysHidden) {
    AltRig r;
    test::MadeTemplate model{"Model"};
    Gun guns[3];
    for (Gun& g : guns) {
        g.model = TemplateRef{&model};
        r.alt->gunlist.push_back(AssetRef<Gun>(&g));
        Image& cross = r.w.make("Cross").addComponent<Image>();
        r.alt->crosshairList.push_back(&cross);
    }
    // An empty string means that nothing is wrong: three guns are matched by three crosshairs.
    EXPECT_TRUE(r.alt->validate().empty());
    r.frames(1);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        r.pad.queued.push_back(Key::L);
        // Two frames for each press: the first poll presses the key and the second lets it go, so
        // the index moves by one per round.
        r.frames(2);
        seen.push_back(r.alt->currentlyEquiped);
        for (auto& cross : r.alt->crosshairList) EXPECT_FALSE(cross->enabled());
    }
    // Starting from 0 with three guns, the third press wraps round to 0.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    // Two crosshairs for three guns must make `validate` name the list that is too short.
    r.alt->crosshairList.pop_back();
    EXPECT_NE(r.alt->validate().find("crosshairList"), std::string::npos);
}

TEST(playersbullet, FliesToWhereTheViewRayMetTheLevelOrToTheOriginWhenItMetNothing) {
    for (bool wall : {true, false}) {
        SCOPED_TRACE(wall);
        AltRig r;
        r.floor("ground").setLayer(4);  // not a layer the view ray tests
        if (wall) {
            SceneObject& w = r.w.make("Wall");
            // The wall is 1 deep around z = 20.5, so the ray from the camera at (0, 6, 0) along +z
            // meets it at (0, 6, 20).
            w.transform().setPosition({0, 6, 20.5f});
            w.addComponent<BoxCollider>().setSize({10, 10, 1});
        }
        // Lets the view ray fill `hit` before the shot, since the bullet takes its aim from there.
        r.frames(2);
        Vec3 aim = wall ? Vec3{0, 6, 20} : Vec3{0, 0, 0};
        EXPECT_NEAR(glm::length(ShootNew::hit.point - aim), 0, 1e-3f);
        EXPECT_EQ(ShootNew::hit.object.get(), wall ? r.world().findByPath("Wall") : nullptr);
        r.input().pressButton("Fire1");
        r.frames(1);
        r.input().releaseButton("Fire1");
        // The bullet appears in the first frame and has its speed checked after this second one.
        // Fire is released in between, so no further shot is asked for.
        r.frames(1);
        SceneObject* bullet = r.world().findByPath("Shot");
        ASSERT_NE(bullet, nullptr);
        // The player stands still on the floor, so the muzzle is still where the bullet started.
        // With the wall, the way to the aim is (0, 0, 19), which gives 19 * 1000 * 0.02 = 380
        // along z; without it, (0, -6, -1) gives (0, -120, -20).
        Vec3 start = r.muzzle->transform().position();
        // One step of the force (P - start) * 1000 on a mass of 1.
        Vec3 expected = (aim - start) * 1000.0f * static_cast<float>(kStep);
        Vec3 v = bullet->getComponent<Rigidbody>()->velocity();
        // The margin is one percent of the expected speed, because a fixed one would be far
        // stricter at 380 than at about 122.
        EXPECT_NEAR(glm::length(v - expected), 0, 1e-2f * glm::length(expected));
    }
}

}  // namespace
}  // namespace dm
