// Content files: scenes, templates and assets compiled, checked and instantiated.
#include "support/test_world.hpp"

#include "platform/content/text_spares.hpp"
#include "platform/ui/ui_event.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace dm {
namespace {

// Compiles scenes, templates and assets written as JSON text, loads them into a test world and
// checks the resulting objects, or the message when the content is wrong. A small asset type and a
// component with many kinds of field stand in for game types. The fixture registers them before it
// creates the content; a test then adds its texts, and loadScene() compiles them and loads scene
// 0. The error table reuses the fixture but stops at compiling. The final tests parse settings and
// load a folder from disk without the fixture.
struct Stats : DataAsset {
    int power = 1;
    TemplateRef projectile;
    void describe(Fields& f) override {
        f.field("power", power);
        f.field("projectile", projectile);
    }
};

// Has no fields of its own: it is there so that a reference meant for Stats can name an asset of
// the wrong kind.
struct Other : DataAsset {};

// Covers the kinds of value content can set: numbers, flags, text, vectors, colours, references,
// events and lists. Several defaults are not zero or empty, so a test can tell a field left alone
// from one that was cleared.
struct Gadget : Component {
    int count = 3;
    float speed = 1.5f;
    bool armed = false;
    std::string label = "none";
    Vec3 offset{0, 0, 0};
    Color tint;
    Ref<SceneObject> target;
    Ref<Gadget> partner;
    TemplateRef spawn;
    AssetRef<Stats> stats;
    UiEvent onUse;
    std::vector<int> steps;
    std::vector<Ref<SceneObject>> points;
    // Counts calls of Use(). It is left out of describe(), so content cannot set it and a test can
    // trust that it starts at 0.
    int uses = 0;
    // The names given here are the keys a component may use in JSON. A key that is not listed is
    // an error, as the 'cnt' row of the table shows.
    void describe(Fields& f) override {
        f.field("count", count);
        f.field("speed", speed);
        f.field("armed", armed);
        f.field("label", label);
        f.field("offset", offset);
        f.field("tint", tint);
        f.field("target", target);
        f.field("partner", partner);
        f.field("spawn", spawn);
        f.field("stats", stats);
        f.field("onUse", onUse);
        f.field("steps", steps);
        f.field("points", points);
    }
    // An empty string means the component is accepted. Any other text makes compiling fail and
    // becomes part of the error message.
    std::string validate() const override {
        if (count < 0) return "count cannot be negative";
        // Scene references are empty in the check, but a list keeps its length.
        if (count > 100 && static_cast<int>(points.size()) < count - 100) return "fewer points than count - 100";
        return "";
    }
    void Use() { ++uses; }
};

struct ContentTest : ::testing::Test {
    ContentTest() {
        // The component name and the operation name together form the call that events use, here
        // Gadget.Use.
        registry.add<Gadget>("Gadget").op("Use", &Gadget::Use);
        registry.addAsset<Stats>("Stats");
        registry.addAsset<Other>("Other");
        content = std::make_unique<Content>(registry);
        Settings s;
        // Gives slot 3 a name, so that a scene can write "Walls" and the object ends up on layer
        // 3.
        s.layerNames[3] = "Walls";
        content->setSettings(s);
    }
    void scene(const std::string& text) { content->addSceneText(text, "scene.json"); }
    // Compiling comes first, so faulty content throws before the world has been given anything to
    // load.
    void loadScene() {
        content->compile();
        w.world.setSceneSource(content.get());
        w.world.loadSceneNow(0);
    }
    Gadget& gadgetAt(const std::string& path) {
        SceneObject* o = w.world.findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<Gadget>();
    }
    // Members are destroyed in reverse order: the world goes first, while the content it loaded
    // from still exists, and the registry goes last.
    ComponentRegistry registry;
    std::unique_ptr<Content> content;
    test::TestWorld w{{}, false};
};

TEST_F(ContentTest, FieldsTakeTheirValuesAndDefaults) {
    // The asset names the Bullet template before that template has been added. This works because
    // names are looked up when everything is compiled, not when a text is added.
    content->addAssetText("pistol", R"({"type": "Stats", "power": 7, "projectile": "Bullet"})", "pistol.json");
    content->addTemplateText("Bullet", R"({"components": [{"type": "Gadget"}]})", "Bullet.json");
    scene(R"({"objects": [
      {"name": "A", "tag": "Player", "layer": "Walls", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Gadget", "count": 5, "speed": 2, "armed": true, "label": "hi",
                       "offset": [1, 0, 0], "tint": "#FF000080", "target": "B/C", "partner": "B/C",
                       "spawn": "Bullet", "stats": "pistol", "onUse": [{"target": "B/C", "call": "Gadget.Use"}],
                       "steps": [1, 2, 3], "points": ["B", "B/C", null]}]},
      {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "Gadget"}]}]},
      {"name": "D", "components": [{"type": "Gadget", "enabled": false}]}
    ]})");
    loadScene();
    Gadget& a = gadgetAt("A");
    Gadget& c = gadgetAt("B/C");
    EXPECT_EQ(a.count, 5);
    EXPECT_FLOAT_EQ(a.speed, 2);
    EXPECT_TRUE(a.armed);
    EXPECT_EQ(a.label, "hi");
    EXPECT_EQ(a.offset, Vec3(1, 0, 0));
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(a.tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(a.target.get(), &c.object()) << "a reference may name an object further down";
    EXPECT_EQ(a.partner.get(), &c);
    EXPECT_EQ(a.spawn.target->name(), "Bullet");
    EXPECT_EQ(a.stats->power, 7);
    // The scene and the asset both name Bullet and must end up at the same template, not at two
    // equal copies.
    EXPECT_EQ(a.stats->projectile.target, a.spawn.target);
    EXPECT_EQ(a.steps, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(a.points.size(), 3u);
    // A null in a list stays as an empty entry, so the list keeps its length of three and later
    // entries would not shift.
    EXPECT_FALSE(a.points[2]);
    // The event reaches C although its parent B is switched off: an inactive object can still be
    // the target of a call.
    a.onUse.invoke();
    EXPECT_EQ(c.uses, 1);
    EXPECT_EQ(c.count, 3) << "untouched fields keep their defaults";
    SceneObject& ao = a.object();
    EXPECT_EQ(ao.tag(), "Player");
    EXPECT_EQ(ao.layer(), 3);
    // A turn of 90 degrees about the vertical axis swings forward from +z to +x.
    EXPECT_NEAR(ao.transform().forward().x, 1.0f, 1e-5f);
    // C is not switched off itself; it is inactive because its parent is.
    EXPECT_FALSE(c.object().activeInHierarchy());
    EXPECT_TRUE(a.enabled());
    EXPECT_FALSE(gadgetAt("D").enabled()) << "placed switched off";
}

TEST_F(ContentTest, TemplateCopiesReferToTheirOwnObjects) {
    // Paths inside a template start below its own root, so the target is Barrel/Muzzle without the
    // name of the template or of the copy.
    content->addTemplateText("Turret", R"({"components": [{"type": "Gadget", "target": "Barrel/Muzzle"}],
        "children": [{"name": "Barrel", "children": [{"name": "Muzzle"}]}]})", "Turret.json");
    scene(R"({"objects": [{"name": "Spawner", "components": [{"type": "Gadget", "spawn": "Turret"}]},
                          {"template": "Turret", "name": "Placed", "position": [0, 0, 5]}]})");
    loadScene();
    Gadget& placed = gadgetAt("Placed");
    EXPECT_EQ(placed.target.get(), w.world.findByPath("Placed/Barrel/Muzzle"));
    EXPECT_NEAR(placed.transform().position().z, 5.0f, 1e-6f);
    // The compiled template is reached through a field that refers to it, and copies are then made
    // directly, as game code would do at run time.
    const ObjectTemplate& t = *gadgetAt("Spawner").spawn.target;
    SceneObject& one = w.world.instantiate(t, {1, 0, 0}, identityQuat);
    SceneObject& two = w.world.instantiate(t, {2, 0, 0}, identityQuat);
    // Each copy has to point at the muzzle beneath itself. A reference shared with the template or
    // with the other copy would fail here.
    EXPECT_EQ(one.getComponent<Gadget>()->target.get(), one.find("Barrel/Muzzle"));
    EXPECT_EQ(two.getComponent<Gadget>()->target.get(), two.find("Barrel/Muzzle"));
}

// Removed copies hand their long texts' buffers on to the next copies: every copy
// still reads exactly its own template's text, and live components keep theirs.
TEST_F(ContentTest, CopiesMadeAfterRemovalsKeepTheirOwnTexts) {
    // At 49 and 28 characters, both texts are too long for the space inside a string object and
    // need a buffer of their own.
    const std::string longer = "a label far longer than any string keeps in place";
    const std::string shorter = "a label of more than fifteen";
    content->addTemplateText("Long", R"({"components": [{"type": "Gadget", "label": ")" + longer + R"("}]})", "Long.json");
    content->addTemplateText("Mid", R"({"components": [{"type": "Gadget", "label": ")" + shorter + R"("}]})", "Mid.json");
    content->addTemplateText("Short", R"({"components": [{"type": "Gadget", "label": "hi"}]})", "Short.json");
    content->compile();
    auto copy = [&](const char* name) -> Gadget& {
        return *w.world.instantiate(*content->findTemplate(name).target, {0, 0, 0}, identityQuat).getComponent<Gadget>();
    };
    Gadget& kept = copy("Long");
    // Spare buffers may already be held at this point, so the checks below compare against this
    // count instead of zero.
    const std::size_t before = text_spares::count();
    w.world.destroy(copy("Long").object());
    w.world.destroy(copy("Mid"));  // a component on its own
    // The step lets the world carry out both removals. Only then do the two long labels give up
    // their buffers and raise the count by two.
    w.step();
    EXPECT_EQ(text_spares::count(), before + 2);
    EXPECT_EQ(kept.label, longer) << "a live copy keeps its text";
    // Short comes first because "hi" needs no buffer and should leave the spares alone. Three long
    // labels follow but only two buffers were handed in, so the last of them has to manage without
    // one.
    for (const char* name : {"Short", "Mid", "Long", "Long"}) {
        const std::string expected = name[0] == 'S' ? "hi" : name[0] == 'M' ? shorter : longer;
        EXPECT_EQ(copy(name).label, expected) << name;
    }
    EXPECT_EQ(text_spares::count(), before) << "both buffers found a new owner";
}

TEST_F(ContentTest, APlacementSetsFieldsOfTheCopysOwnComponents) {
    content->addTemplateText("Guard", R"({"components": [{"type": "Gadget", "count": 4, "speed": 3}]})", "Guard.json");
    // G1 overrides one number and adds a reference, while G2 comes from the same template
    // afterwards. If the override were written into the template, G2 would show a count of 9
    // instead of 4.
    scene(R"({"objects": [{"name": "Post"},
      {"template": "Guard", "name": "G1", "set": [{"type": "Gadget", "count": 9, "target": "Post"}]},
      {"template": "Guard", "name": "G2"}]})");
    loadScene();
    Gadget& g1 = gadgetAt("G1");
    EXPECT_EQ(g1.count, 9);
    EXPECT_FLOAT_EQ(g1.speed, 3) << "what is not set keeps the template's value";
    EXPECT_EQ(g1.target.get(), w.world.findByPath("Post")) << "set references name scene objects";
    EXPECT_EQ(gadgetAt("G2").count, 4) << "other copies keep the template's values";
}

TEST_F(ContentTest, ChecksCountListsOfSceneObjects) {
    // Naming the same object twice is allowed and counts as two entries, which is exactly what 102
    // - 100 requires.
    scene(R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": 102, "points": ["A", "A"]}]}]})");
    EXPECT_NO_THROW(loadScene()) << "two points are enough for 102; the check sees the list's length";
}

TEST_F(ContentTest, SceneObjectOperationsBindToEvents) {
    // The fixture registers no operations for SceneObject, so Activate has to be available to
    // events without registration. Panel starts switched off, which makes the effect of the call
    // visible.
    scene(R"({"objects": [{"name": "Panel", "active": false},
      {"name": "Btn", "components": [{"type": "Gadget", "onUse": [{"target": "Panel", "call": "SceneObject.Activate"}]}]}]})");
    loadScene();
    gadgetAt("Btn").onUse.invoke();
    EXPECT_TRUE(w.world.findByPath("Panel")->activeSelf());
}

// One row of the error table. The expected text may be any part of the message, so a row can leave
// out the file or object when that is not its point.
struct BadContent {
    const char* what;
    const char* sceneText;
    const char* expected;  // a piece of the message
};

// Inherits the whole fixture, so each row starts with its own registry, content and world and
// cannot be affected by the row before it.
class ContentErrors : public ContentTest, public ::testing::WithParamInterface<BadContent> {};

TEST_P(ContentErrors, NameFileObjectAndField) {
    // This asset and the template below are valid by themselves. They are added for all rows
    // because the wrong-kind row refers to the asset and one of the rows about set places the
    // template.
    content->addAssetText("other", R"({"type": "Other"})", "other.json");
    content->addTemplateText("Plain", R"({"name": "Plain"})", "Plain.json");
    scene(GetParam().sceneText);
    try {
        // Only compiling is attempted, so these mistakes have to be found before any object is
        // created in a world.
        content->compile();
        FAIL() << "no error for " << GetParam().what;
    } catch (const ContentError& e) {
        std::string msg = e.what();
        EXPECT_NE(msg.find(GetParam().expected), std::string::npos) << msg;
    }
}

// Nested objects are named by their path, as in 'A/B', and a failed validate() reports the
// component type where the field name would be. In the 1e400 row, column 71 is the position of the
// digit 1, counted from 1 within the scene text.
INSTANTIATE_TEST_SUITE_P(
    Table, ContentErrors,
    ::testing::Values(
        BadContent{"malformed JSON", R"({"objects": [ )", "scene.json: malformed JSON"},
        BadContent{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                   "scene.json: object 'A': field 'type': unknown component type 'Nope'"},
        BadContent{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "cnt": 1}]}]})",
                   "object 'A': field 'cnt': Gadget has no field 'cnt'"},
        BadContent{"wrong type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Gadget", "count": 1.5}]}]}]})",
                   "object 'A/B': field 'count': expected a whole number"},
        BadContent{"string for int", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": "3"}]}]})",
                   "field 'count': expected a whole number"},
        BadContent{"missing object", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "target": "Nowhere"}]}]})",
                   "field 'target': no object at path 'Nowhere'"},
        BadContent{"ref without component", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "partner": "A/B"}], "children": [{"name": "B"}]}]})",
                   "field 'partner': object 'A/B' has no component"},
        BadContent{"missing template", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "spawn": "Ghost"}]}]})",
                   "field 'spawn': no template named 'Ghost'"},
        BadContent{"missing asset", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "stats": "ghost"}]}]})",
                   "field 'stats': no asset named 'ghost'"},
        BadContent{"wrong asset kind", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "stats": "other"}]}]})",
                   "field 'stats': asset 'other' is not of the kind"},
        BadContent{"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "field 'layer'"},
        BadContent{"missing name", R"({"objects": [{"tag": "x"}]})", "every object needs a name"},
        BadContent{"unknown op", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "onUse": [{"target": "A", "call": "Gadget.Fly"}]}]}]})",
                   "Gadget has no operation 'Fly'"},
        BadContent{"validate", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": -1}]}]})",
                   "object 'A': field 'Gadget': count cannot be negative"},
        BadContent{"enabled not a flag", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "enabled": 0}]}]})",
                   "field 'enabled'"},
        BadContent{"a list of scene objects too short", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": 102, "points": ["A"]}]}]})",
                   "fewer points than count - 100"},
        BadContent{"set a type the copy lacks", R"({"objects": [{"template": "Plain", "name": "P", "set": [{"type": "Gadget"}]}]})",
                   "the template's root has no Gadget"},
        BadContent{"set on a plain object", R"({"objects": [{"name": "A", "set": []}]})", "field 'set'"},
        BadContent{"number beyond a double", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "count": 1e400}]}]})",
                   "scene.json: object 'A': field 'count': the number 1e400 is beyond the range of a number (line 1, column 71)"},
        BadContent{"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "tint": [2, 0, 0]}]}]})",
                   "field 'tint': expected a colour"}));

TEST_F(ContentTest, TemplateThatContainsItselfIsRefused) {
    // Expanding Loop would need another Loop inside it without end. The message gives the path
    // Loop/Loop: the child has no name of its own, so it goes by the template's.
    content->addTemplateText("Loop", R"({"children": [{"template": "Loop"}]})", "Loop.json");
    try {
        content->compile();
        FAIL();
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("Loop.json: object 'Loop/Loop': field 'template': template 'Loop' contains itself"),
                  std::string::npos) << e.what();
    }
}

TEST(Settings, DefaultsOverridesAndErrors) {
    // Overrides win over the file, so 0.01 replaces 0.02 and 1000 replaces 1439. A dot in the key
    // reaches into a nested object. Layers are numbered by their place in the list, and the empty
    // name still takes up slot 1, which puts Ground at 3 and Player at 4.
    Settings s = parseSettings(R"({"fixedStep": 0.02, "layers": ["Default", "", "Ignore Raycast", "Ground", "Player"],
        "ignoreCollisions": [["Player", "Ground"]], "eyeTexture": {"width": 1439, "height": 1600},
        "services": {"leaderboard": "CgkI"}, "addresses": {"site": "https://example.org"}})",
                               "settings.json", {{"eyeTexture.width", "1000"}, {"fixedStep", "0.01"}});
    EXPECT_FLOAT_EQ(s.fixedStep, 0.01f);
    EXPECT_EQ(s.eyeTextureWidth, 1000);
    EXPECT_EQ(s.layerIndex("Player"), 4);
    // The file lists the pair as Player, Ground and the question is asked the other way round, so
    // the order within a pair must not matter. Default and Player are not listed and therefore
    // still collide.
    EXPECT_FALSE(s.layersCollide(3, 4));
    EXPECT_TRUE(s.layersCollide(0, 4));
    EXPECT_EQ(s.services.at("leaderboard"), "CgkI");
    // A misspelt key is refused instead of being ignored, and so is a step that is valid JSON but
    // negative.
    EXPECT_THROW(parseSettings(R"({"fixedStp": 0.02})", "settings.json"), ContentError);
    EXPECT_THROW(parseSettings(R"({"fixedStep": -1})", "settings.json"), ContentError);
    EXPECT_THROW(parseSettings(R"({})", "settings.json", {{"nosuch", "1"}}), ContentError);

    Settings alone = parseSettings("{}", "settings.json", {{"eyeTexture.width", "1439"}});
    EXPECT_EQ(alone.eyeTextureWidth, 1439);
    EXPECT_EQ(alone.eyeTextureHeight, 1600) << "the side not given keeps its default";
    // A fault in an override is the command line's, the file is fine.
    try {
        parseSettings(R"({"fixedStep": 0.02})", "settings.json", {{"fixedStp", "0.01"}});
        ADD_FAILURE() << "accepted";
    } catch (const SettingOverrideError& e) {
        // The whole message is compared, not just a part, so it must not mention settings.json
        // anywhere.
        EXPECT_STREQ(e.what(), "'--set fixedStp=0.01': field 'fixedStp': unknown setting");
    }
}

TEST(ContentFolder, LoadsAndRefusesScenesOutsideIt) {
    namespace fs = std::filesystem;
    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    fs::path dir = fs::temp_directory_path() / ("dm_content_" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // The stream is a temporary that closes at the end of the statement, so the text is fully
    // written before anything reads the file.
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
    write(dir / "settings.json", "{}");
    write(dir / "scenes" / "zero.json", R"({"objects": [{"name": "Root"}]})");
    write(dir / "build.json", R"({"scenes": ["scenes/zero.json"]})");
    ComponentRegistry registry;
    Content ok(registry);
    ok.loadDirectory(dir);
    EXPECT_EQ(ok.sceneCount(), 1);
    // The rest of the folder stays as it was when it loaded, and only the scene path changes to
    // one that climbs out with "..". A second Content is used so that nothing from the first load
    // is carried over.
    write(dir / "build.json", R"({"scenes": ["../zero.json"]})");
    Content bad(registry);
    EXPECT_THROW(bad.loadDirectory(dir), ContentError);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace dm
