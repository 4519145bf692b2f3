// Content at the edges: nesting beyond the limit, numbers beyond a double in files
// and overrides, and file-system trouble, each a content error naming the file;
// hierarchies deep but within the limit load whole.
#include "platform/content/content.hpp"
#include "platform/content/json_check.hpp"
#include "platform/core/scene_object.hpp"
#include "support/program.hpp"
#include "support/test_world.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::TempDir;
using test::writeFile;

// A scene whose objects are nested `depth` deep: Root/N1/N2/...
std::string chainScene(int depth) {
    // The first loop opens one child list for each level below Root and the second closes them
    // again. A depth of 3 gives Root/N1/N2, and a depth of 1 gives Root alone.
    std::string text = R"({"objects": [{"name": "Root")";
    for (int i = 1; i < depth; ++i) text += R"(, "children": [{"name": "N)" + std::to_string(i) + "\"";
    for (int i = 1; i < depth; ++i) text += "}]";
    return text + "}]}";
}

// Turns the expected failure into text for the matchers. Other exception types pass through and
// fail the test, and a load that succeeds yields a fixed marker instead of an empty string.
std::string contentErrorOf(const std::function<void()>& load) {
    try {
        load();
    } catch (const ContentError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ContentLimits, NestingBeyondTheLimitIsRefusedBeforeParsing) {
    const std::string tooDeep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    ComponentRegistry registry;
    Content content(registry);
    content.addSceneText(R"({"objects": [{"name": "A", "components": [{"type": "X", "v": )" + tooDeep + "}]}]}",
                         "deep.json");
    EXPECT_THAT(contentErrorOf([&] { content.compile(); }),
                HasSubstr("deep.json: object 'A': field 'v': nested deeper than 1000 levels"));
    // The same text arrives as a setting override here, so the limit has to hold for command-line
    // values as well as for files.
    EXPECT_THAT(contentErrorOf([&] { parseSettings("{}", "settings.json", {{"services", tooDeep}}); }),
                HasSubstr("field 'services': nested deeper than 1000 levels"));
}

TEST(ContentLimits, ADeepHierarchyWithinTheLimitLoadsWhole) {
    // Each further object costs two levels, its list and itself, on top of three for the outer
    // object, the list and Root. With a limit of 1000 that is 498 objects and 997 levels, just
    // inside.
    const int depth = kMaxContentNesting / 2 - 2;
    ComponentRegistry registry;
    Content content(registry);
    content.addSceneText(chainScene(depth), "chain.json");
    content.compile();
    test::TestWorld w{{}, false};
    w.world.setSceneSource(&content);
    w.world.loadSceneNow(0);
    // Looking up the deepest object by its full path fails if any link of the chain was dropped.
    std::string path = "Root";
    for (int i = 1; i < depth; ++i) path += "/N" + std::to_string(i);
    ASSERT_NE(w.world.findByPath(path), nullptr);
}

TEST(ContentLimits, NumbersBeyondADoubleInSettingsAndOverrides) {
    // The largest double is about 1.8e308, so 1e400 is valid JSON that has no finite value.
    EXPECT_THAT(contentErrorOf([] { parseSettings(R"({"fixedStep": 1e400})", "settings.json"); }),
                HasSubstr("settings.json: field 'fixedStep': the number 1e400 is beyond the range"));
    EXPECT_THAT(contentErrorOf([] { parseSettings("{}", "settings.json", {{"fixedStep", "-1e400"}}); }),
                HasSubstr("'--set fixedStep=-1e400': field 'fixedStep': the number -1e400 is beyond the range"));
    // A bare word that happens to hold digits is still a word.
    Settings s = parseSettings("{}", "settings.json", {{"services.board", "CgkI1e999"}});
    EXPECT_EQ(s.services.at("board"), "CgkI1e999");
}

// A content folder whose build names `scene`; the rest is minimal and sound.
struct Folder {
    // The temporary folder has to be declared before root, since members are initialised in
    // declaration order and root is built from it.
    TempDir dir;
    fs::path root = dir / "content";
    explicit Folder(const std::string& scene) {
        writeFile(root / "settings.json", "{}");
        writeFile(root / "build.json", R"({"scenes": [")" + scene + R"("]})");
    }
    // Uses a new registry and Content on each call, so the result depends on the folder alone.
    std::string load() const {
        ComponentRegistry registry;
        Content content(registry);
        return contentErrorOf([&] { content.loadDirectory(root); });
    }
};

TEST(ContentLimits, FileSystemTroubleIsAContentErrorNamingTheFile) {
    {
        Folder f("scenes");
        fs::create_directories(f.root / "scenes");
        EXPECT_THAT(f.load(), HasSubstr("scenes: this is a folder, not a file"));
    }
    {
        // 300 characters exceed the usual 255-byte limit for a file name, so the file system
        // itself rejects the path.
        Folder f(std::string(300, 'n') + ".json");
        EXPECT_THAT(f.load(), HasSubstr("build.json: field 'scenes': scene 'nnn"));
    }
    {
        Folder f("loop/a.json");
        // The link points at itself, so the path can never be resolved to a file.
        fs::create_directory_symlink("loop", f.root / "loop");
        EXPECT_THAT(f.load(), HasSubstr("build.json: field 'scenes': scene 'loop/a.json': "));
    }
    {
        Folder f("scenes/a.json");
        writeFile(f.root / "scenes/a.json", R"({"objects": [{"name": "A"}]})");
        fs::create_directories(f.root / "templates");
        fs::create_symlink("self", f.root / "templates/self");
        EXPECT_EQ(f.load(), "(no error)") << "a dangling loop beside the templates is no template";
    }
}

TEST(ContentLimits, TheCheckFindsTheKeyAndTheObjectItSitsIn) {
    // Columns count from 1 and point at the start of the number: on the second line the 2 of 2e308
    // is the 35th character.
    auto p = checkJsonText("{\"name\": \"Top\", \"children\": [\n  {\"name\": \"Kid\", \"position\": [0, 2e308, 0]}]}");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->objectPath, "Top/Kid");
    EXPECT_EQ(p->field, "position");
    EXPECT_THAT(p->what, HasSubstr("line 2, column 35"));
    // Digits inside a string are not a number, and 1e-400 is too small rather than too large, so
    // neither is reported.
    EXPECT_FALSE(checkJsonText(R"({"a": "1e999 in a string", "b": 1e-400, "c": [[[]]]})"));
}

}  // namespace
}  // namespace dm
