// Every example in docs/ works as written. An example is a fenced block whose info
// string names its file ("```text run.txt", "```json content/build.json"): the
// input scripts play on the game's own content, and each document's content files
// make a folder that loads and runs.
#include "support/program.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct Example {
    std::string doc;   // file name in docs/
    std::string file;  // where the example says it lives
    std::string text;
};

std::vector<Example> examples() {
    std::vector<Example> out;
    static const std::regex opening(R"(^```\w+ (\S+)\s*$)");
    for (const auto& entry : fs::directory_iterator(fs::path(DUSKMERE_SOURCE_DIR) / "docs")) {
        std::istringstream lines(readAll(entry.path()));
        Example* open = nullptr;
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (open) {
                if (line.rfind("```", 0) == 0)
                    open = nullptr;
                else
                    open->text += line + "\n";
            } else if (std::regex_match(line, m, opening)) {
                out.push_back({entry.path().filename().string(), m[1], ""});
                open = &out.back();
            }
        }
    }
    return out;
}

TEST(DocsExamples, EveryInputScriptPlaysIntoTheFirstLevel) {
    int scripts = 0;
    for (const Example& e : examples()) {
        if (!e.file.ends_with(".txt")) continue;
        SCOPED_TRACE(e.doc + ": " + e.file);
        ++scripts;
        TempDir dir;
        writeFile(dir / e.file, e.text);
        ProgramResult r = runDuskmere({"--headless", "--content", sourceContent(), "--input", (dir / e.file).string(),
                                       "--save", (dir / "save.sqlite").string(), "--trace", "-"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_THAT(r.out, HasSubstr(R"("event":"scene","index":2)")) << "the gaze never opened level 1";
    }
    EXPECT_GE(scripts, 2);
}

TEST(DocsExamples, EveryContentFolderLoadsAndRuns) {
    std::map<std::string, std::vector<const Example*>> folders;
    const std::vector<Example> all = examples();
    for (const Example& e : all)
        if (e.file.rfind("content/", 0) == 0) folders[e.doc].push_back(&e);
    ASSERT_FALSE(folders.empty());
    static const std::regex setFlag("`--set ([a-z][\\w.]*=[^`]+)`");
    for (const auto& [doc, files] : folders) {
        SCOPED_TRACE(doc);
        TempDir dir;
        for (const Example* e : files) writeFile(dir / e->file, e->text);
        std::vector<std::string> args{"--headless", "--content", (dir / "content").string(), "--seconds", "1",
                                      "--save", (dir / "save.sqlite").string()};
        // The document's own --set examples go along.
        const std::string text = readAll(fs::path(DUSKMERE_SOURCE_DIR) / "docs" / doc);
        for (std::sregex_iterator it(text.begin(), text.end(), setFlag), end; it != end; ++it)
            args.insert(args.end(), {"--set", (*it)[1]});
        ProgramResult r = runDuskmere(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

}  // namespace
}  // namespace dm::test
