// Level selection and level start: the menu's level buttons, the level scene's
// set-up, the arena button and the arena's start placement.
#include "platform/render/material.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "state/arena_button.hpp"
#include "state/arena_controller.hpp"
#include "state/game_world.hpp"
#include "state/level_indicator.hpp"
#include "state/level_managar.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using test::GameWorld;

// A level button laid out as the menu has it: plate (number, frame, three
// stars) and lock mark.
struct LevelButton {
    // Both pointers refer to objects the world owns, so a LevelButton is valid only while its
    // world and the scene objects in it exist.
    SceneObject* root;
    LevelIndicator* indicator;

    Button& button() const { return *root->getComponent<Button>(); }
    SceneObject& lock() const { return root->child(1); }
    std::string number() const { return root->child(0).child(0).getComponent<Text>()->text; }
    std::vector<bool> stars() const {
        std::vector<bool> out;
        // The plate's children are the number (0), the frame (1) and the stars (2 to 4).
        for (int k = 2; k <= 4; ++k) out.push_back(root->child(0).child(k).activeSelf());
        return out;
    }
};

// Builds the children in the order the accessors index them: plate before lock, and number, frame,
// then stars on the plate. Changing the order makes the checks read the wrong objects. Stars and
// lock begin inactive, so one found active was switched on by the indicator.
LevelButton makeLevelButton(World& world, int levelno) {
    SceneObject& root = world.createObject("Level" + std::to_string(levelno));
    SceneObject& plate = world.createObject("Plate", &root);
    world.createObject("Number", &plate).addComponent<Text>();
    world.createObject("Frame", &plate);
    for (int k = 1; k <= 3; ++k) world.createObject("Star" + std::to_string(k), &plate).setActive(false);
    world.createObject("Lock", &root).setActive(false);
    root.addComponent<Image>();
    root.addComponent<Button>();
    auto& indicator = root.addComponent<LevelIndicator>();
    // Set after the component is added but before the first step, which is when the indicator
    // reads it.
    indicator.levelno = levelno;
    return {&root, &indicator};
}

TEST(LevelIndicator, FreshStoreOffersOnlyTheFirstLevel) {
    GameWorld g;
    g.makeProducts();
    std::vector<LevelButton> buttons;
    // The fifteen levels have the store numbers 26 to 40, and the plate shows the number less 25,
    // so 26 reads "1". A locked button shows no number.
    for (int n = 26; n <= 40; ++n) buttons.push_back(makeLevelButton(g.world, n));
    g.step();
    for (const LevelButton& b : buttons) {
        bool first = b.indicator->levelno == 26;
        SCOPED_TRACE(b.root->name());
        EXPECT_EQ(b.button().interactable, first);
        EXPECT_EQ(b.lock().activeSelf(), !first);
        EXPECT_EQ(b.number(), first ? "1" : "");
        EXPECT_EQ(b.stars(), (std::vector<bool>{false, false, false}));
    }
}

// Each star count gets its own world, because an indicator reads the store when it starts. With 2
// stars the marks are on, on, off; number 33 reads 33 - 25 = 8.
TEST(LevelIndicator, ShowsOneMarkPerStarOfTheBestResult) {
    for (int stars = 0; stars <= 3; ++stars) {
        GameWorld g;
        g.makeProducts();
        g.store.setInt("Bought33", 1);
        g.store.setInt("Amount33", stars);
        LevelButton b = makeLevelButton(g.world, 33);
        g.step();
        SCOPED_TRACE(stars);
        EXPECT_TRUE(b.button().interactable);
        EXPECT_FALSE(b.lock().activeSelf());
        EXPECT_EQ(b.number(), "8");
        EXPECT_EQ(b.stars(), (std::vector<bool>{stars >= 1, stars >= 2, stars >= 3}));
    }
}

TEST(LevelIndicator, AStarCountBeyondTheMarksShowsThemAll) {
    GameWorld g;
    g.store.setInt("Bought26", 1);
    // There are only three marks, so a count of 9 has to stop at the last one and not index
    // children the plate does not have.
    g.store.setInt("Amount26", 9);
    LevelButton b = makeLevelButton(g.world, 26);
    g.step();
    EXPECT_EQ(b.stars(), (std::vector<bool>{true, true, true}));
}

TEST(LevelIndicator, PlayLevelRecordsTheLevelAtOnceAndOpensTheLevelScene) {
    GameWorld g;
    g.makeProducts();
    g.store.setInt("Bought32", 1);
    LevelButton b = makeLevelButton(g.world, 32);
    g.step();
    b.indicator->PlayLevel();
    // 32 - 25 = 7. The number has to be in the store before the level scene is built, because
    // LevelManagar reads it as it wakes.
    EXPECT_EQ(g.store.getInt("curlvl"), 7);
    EXPECT_NE(g.world.activeScene(), 2) << "the load waits for the end of the frame";
    g.step();
    EXPECT_EQ(g.world.activeScene(), 2);
}

TEST(LevelIndicator, PressingTheButtonStartsTheLevel) {
    GameWorld g;
    g.makeProducts();
    LevelButton b = makeLevelButton(g.world, 26);
    // The listener is attached here by hand; makeLevelButton leaves onClick empty.
    b.button().onClick.addListener([&] { b.indicator->PlayLevel(); });
    g.step();
    b.button().press();
    g.step();
    EXPECT_EQ(g.store.getInt("curlvl"), 1);
    EXPECT_EQ(g.world.activeScene(), 2);
}

// Wired exactly like the button in the test before, but for level 27, which a fresh store keeps
// locked. The press must not reach the listener: no level is recorded, and the active scene stays
// -1, meaning none was loaded.
TEST(LevelIndicator, LockedButtonCannotBePressed) {
    GameWorld g;
    g.makeProducts();
    LevelButton b = makeLevelButton(g.world, 27);
    b.button().onClick.addListener([&] { b.indicator->PlayLevel(); });
    g.step();
    b.button().press();
    g.step();
    EXPECT_FALSE(g.store.hasKey("curlvl"));
    EXPECT_EQ(g.world.activeScene(), -1);
}

// The level scene: `count` inactive level objects and a LevelManagar created
// inactive, so its fields are set before it wakes, as content loading does.
struct LevelScene {
    std::vector<SceneObject*> levels;
    // The manager holds a pointer to this member, so a LevelScene has to stay in place while the
    // manager is in use.
    Material emission;
    LevelManagar* manager = nullptr;

    LevelScene(World& world, int count, float intense) {
        SceneObject& holder = world.createObject("Levels");
        for (int i = 0; i < count; ++i) {
            levels.push_back(&world.createObject("Level" + std::to_string(i + 1), &holder));
            levels.back()->setActive(false);
        }
        SceneObject& managerObject = world.createObject("LevelManager");
        managerObject.setActive(false);
        manager = &managerObject.addComponent<LevelManagar>();
        // The order decides the level: entry 0 is level 1, entry 1 is level 2 and so on.
        for (SceneObject* l : levels) manager->levels.emplace_back(l);
        manager->emission = AssetRef<Material>(&emission);
        manager->intense = intense;
        // Waking the manager picks the level and sets the colour at once, with no step needed.
        // Anything it reads, such as curlvl, must therefore be in the store before a LevelScene is
        // constructed.
        managerObject.setActive(true);
    }
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (SceneObject* l : levels) out.push_back(l->activeSelf());
        return out;
    }
    Color glow() const { return emission.getColor(Material::kEmissionColor); }
};

// Compares with a small tolerance, since the expected values and the manager's may round
// differently. Alpha is checked as well, because the intensity can scale it too.
void expectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

struct BandCase {
    int level;
    Color color;  // with intense = 2
};

class LevelBands : public ::testing::TestWithParam<BandCase> {};

// Thirty levels are made so that even the highest case, 30, has an entry; a number past the end
// would fall back to level 1. Level n is entry n - 1.
TEST_P(LevelBands, ShowsTheChosenLevelInItsBandColour) {
    const BandCase c = GetParam();
    GameWorld g;
    g.store.setInt("curlvl", c.level);
    LevelScene scene(g.world, 30, 2.0f);
    std::vector<bool> expected(30, false);
    expected[static_cast<std::size_t>(c.level - 1)] = true;
    EXPECT_EQ(scene.shown(), expected);
    expectColor(scene.glow(), c.color);
}

constexpr float k255 = 255.0f;
// The cases sit on the band edges: 1 to 5, 6 to 9, 10 to 13, 14 to 17, and 18 upwards. The colours
// already include the intensity of 2, so the first band's red is 2 * 20 / 255, about 0.157.
INSTANTIATE_TEST_SUITE_P(
    Bands, LevelBands,
    ::testing::Values(BandCase{1, {2 * 20 / k255, 2 * 118 / k255, 2 * 69 / k255, 2 * 1 / k255}},
                      BandCase{5, {2 * 20 / k255, 2 * 118 / k255, 2 * 69 / k255, 2 * 1 / k255}},
                      BandCase{6, {0, 2, 0, 2}}, BandCase{7, {0, 2, 0, 2}}, BandCase{9, {0, 2, 0, 2}},
                      BandCase{10, {1, 0, 1, 1}}, BandCase{13, {1, 0, 1, 1}},
                      BandCase{14, {1, 235 / k255, 4 / k255, 1}}, BandCase{17, {1, 235 / k255, 4 / k255, 1}},
                      BandCase{18, {0, 1, 1, 1}}, BandCase{30, {0, 1, 1, 1}}));

TEST(LevelManagar, OtherLevelsKeepTheStateTheSceneGivesThem) {
    GameWorld g;
    g.store.setInt("curlvl", 2);
    // Not in the manager's list, so choosing a level must leave it active.
    SceneObject& always = g.make("Shared");
    LevelScene scene(g.world, 3, 1.0f);
    scene.levels[0]->setActive(true);
    EXPECT_EQ(scene.shown(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(always.activeSelf());
}

TEST(LevelManagar, ALevelNamedByNoEntryShowsLevelOneAndSaysSo) {
    // Below, far below and one past the fifteen entries. For 0 the key is left unset, which makes
    // that case a store where no level was ever chosen.
    for (int curlvl : {0, -3, 16}) {
        GameWorld g;
        if (curlvl != 0) g.store.setInt("curlvl", curlvl);
        LevelScene scene(g.world, 15, 1.0f);
        SCOPED_TRACE(curlvl);
        std::vector<bool> expected(15, false);
        expected[0] = true;
        EXPECT_EQ(scene.shown(), expected);
        // The fallback is written back to the store, so later readers of curlvl agree with what is
        // on screen.
        EXPECT_EQ(g.store.getInt("curlvl"), 1) << "the exit then rewards the level shown";
        expectColor(scene.glow(), LevelManagar::bandColor(1, 1.0f));
        EXPECT_THAT(g.logLines, Contains(HasSubstr("names none of the 15 levels")));
    }
}

TEST(ArenaButton, OpensTheArena) {
    GameWorld g;
    auto& button = g.make("Arena").addComponent<ArenaButton>();
    button.LoadArena();
    // The load waits for the end of the frame, so the scene changes only after a step.
    g.step();
    EXPECT_EQ(g.world.activeScene(), 5);
}

TEST(ArenaController, PlacesThePlayerAtTheStartWheneverEnabled) {
    GameWorld g;
    SceneObject& player = g.make("Player");
    player.setTag("Player");
    SceneObject& start = g.make("Start");
    start.transform().setPosition({4, 1, -7});
    start.transform().setRotation(euler({0, 90, 0}));
    SceneObject& arena = g.make("Arena");
    // Kept inactive until startPoint is set, because the controller places the player as soon as
    // it is enabled, without waiting for a step.
    arena.setActive(false);
    auto& controller = arena.addComponent<ArenaController>();
    controller.startPoint = &start;
    arena.setActive(true);
    EXPECT_EQ(player.transform().position(), Vec3(4, 1, -7));
    // The dot product of two unit quaternions is 1 when they are equal, so this compares the whole
    // rotation with one number.
    EXPECT_NEAR(glm::dot(player.transform().rotation(), start.transform().rotation()), 1.0f, 1e-6f);

    // Moved away first, so that the second placement can be told from the first.
    player.transform().setPosition({0, 0, 0});
    arena.setActive(false);
    arena.setActive(true);
    EXPECT_EQ(player.transform().position(), Vec3(4, 1, -7));
}

}  // namespace
}  // namespace dm
