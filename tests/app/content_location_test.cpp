// Where the content is found without --content: the install prefix first, then the
// folders the program was built in, then the current folder.
#include "app/content_location.hpp"

#include "app/options.hpp"
#include "support/program.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(ContentLocation, PrefersTheInstallPrefixThenTheBuildTreesThenTheCurrentFolder) {
    test::TempDir dir;
    const fs::path program = dir / "src/build/release/duskmere";
    const fs::path cwd = dir / "cwd";
    struct Case {
        const char* holder;  // a folder given a build list
        fs::path expected;
    };
    // From the last resort up: each folder added outranks the ones before it.
    const Case cases[] = {
        {"cwd/content", cwd / "content"},
        {"src/content", dir / "src/content"},
        {"src/build/release/content", dir / "src/build/release/content"},
        {"src/build/share/duskmere/content", dir / "src/build/share/duskmere/content"},
    };
    for (const Case& c : cases) {
        test::writeFile(dir / c.holder / "build.json", "{}");
        SCOPED_TRACE(c.holder);
        EXPECT_EQ(findContent(program, cwd), c.expected);
    }
}

TEST(ContentLocation, NoContentAnywhereNamesEveryFolderTried) {
    test::TempDir dir;
    try {
        findContent(dir / "bin/duskmere", dir / "here");
        FAIL() << "no content was there to find";
    } catch (const UsageError& e) {
        EXPECT_THAT(e.what(), HasSubstr((dir / "share/duskmere/content").string()));
        EXPECT_THAT(e.what(), HasSubstr((dir / "here/content").string()));
        EXPECT_THAT(e.what(), HasSubstr("--content DIR"));
    }
}

}  // namespace
}  // namespace dm
