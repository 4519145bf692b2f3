// Installed like any other program: this build tree installed (and packaged) into a
// temporary root, then started from an unrelated folder, finds its content there.
#include "support/program.hpp"

#include <gtest/gtest.h>

namespace dm::test {
namespace {

namespace fs = std::filesystem;

// Runs one command with its output and errors in `log`, and returns its exit code, or -1 if it did
// not exit normally, as when a signal ends it. The command goes to the shell as given, so callers
// quote their paths.
int shell(const std::string& cmd, const fs::path& log) {
    // The file redirection has to come first: the other way round, errors would still go to the
    // terminal.
    int status = std::system((cmd + " >" + shellQuote(log.string()) + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a player's machine gets, and a short headless run started elsewhere.
void expectInstalledAndRunning(const fs::path& root, const TempDir& dir) {
    for (const char* file : {"usr/bin/duskmere", "usr/share/duskmere/content/build.json",
                             "usr/share/duskmere/content/settings.json", "usr/share/applications/duskmere.desktop",
                             "usr/share/icons/hicolor/256x256/apps/duskmere.png"})
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    EXPECT_NE(readAll(root / "usr/share/applications/duskmere.desktop").find("Exec=duskmere"), std::string::npos);
    fs::create_directories(dir / "elsewhere");
    // No --content is given and the working folder is unrelated, so the installed program has to
    // find its content by itself.
    ProgramResult r = runDuskmere({"--headless", "--seconds", "1", "--save", (dir / "s.sqlite").string()},
                                  dir / "elsewhere", (root / "usr/bin/duskmere").string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("headless run ended after 1 s"), std::string::npos) << r.err;
}

TEST(Install, IntoATemporaryRootAndRunsFromAnotherFolder) {
    TempDir dir;
    fs::path root = dir / "root";
    // DESTDIR is put in front of the /usr prefix, so files land in root/usr and the machine's own
    // /usr is not written.
    int rc = shell("DESTDIR=" + shellQuote(root.string()) + " " + shellQuote(DUSKMERE_CMAKE) + " --install " +
                       shellQuote(DUSKMERE_BUILD_DIR) + " --prefix /usr",
                   dir / "install.log");
    ASSERT_EQ(rc, 0) << readAll(dir / "install.log");
    expectInstalledAndRunning(root, dir);
}

TEST(Install, TheDebianPackageUnpacksToTheSameLayoutAndRuns) {
    TempDir dir;
    int rc = shell(shellQuote(DUSKMERE_CPACK) + " -G DEB --config " +
                       shellQuote(std::string(DUSKMERE_BUILD_DIR) + "/CPackConfig.cmake") + " -B " +
                       shellQuote((dir / "pkg").string()),
                   dir / "cpack.log");
    ASSERT_EQ(rc, 0) << readAll(dir / "cpack.log");
    fs::path deb;
    // The package's name is not assumed, only its extension; other entries in the output folder
    // are passed over.
    for (const auto& e : fs::directory_iterator(dir / "pkg"))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << readAll(dir / "cpack.log");
    // Here the log file serves as the result: it receives the Depends field, which the next check
    // reads.
    ASSERT_EQ(shell("dpkg-deb -f " + shellQuote(deb.string()) + " Depends", dir / "depends"), 0);
    EXPECT_NE(readAll(dir / "depends").find("libsqlite3"), std::string::npos) << readAll(dir / "depends");
    fs::path root = dir / "root";
    // Extracting with -x only unpacks the files: no install scripts run and the system's package
    // database stays unchanged.
    ASSERT_EQ(shell("dpkg-deb -x " + shellQuote(deb.string()) + " " + shellQuote(root.string()), dir / "x.log"), 0)
        << readAll(dir / "x.log");
    expectInstalledAndRunning(root, dir);
}

}  // namespace
}  // namespace dm::test
