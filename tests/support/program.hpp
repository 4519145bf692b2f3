// Runs the duskmere program as a user would, capturing exit code and output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace dm::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A fresh folder under the system's temporary directory, removed at the end.
struct TempDir {
    TempDir() {
        static int counter = 0;
        path = std::filesystem::temp_directory_path() /
               ("duskmere_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path operator/(const std::string& name) const { return path / name; }
    std::filesystem::path path;
};

inline std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the program with these arguments; in `cwd` when one is given.
inline ProgramResult runDuskmere(const std::vector<std::string>& args, const std::filesystem::path& cwd = {},
                                 const std::string& program = DUSKMERE_BINARY) {
    TempDir tmp;
    std::string cmd = cwd.empty() ? "" : "cd " + shellQuote(cwd.string()) + " && ";
    // Built navigation meshes go to the run's own folder, never the user's cache.
    cmd += "XDG_CACHE_HOME=" + shellQuote((tmp / "cache").string()) + " " + shellQuote(program);
    for (const auto& a : args) {
        cmd += ' ';
        cmd += shellQuote(a);
    }
    cmd += " >" + shellQuote((tmp / "out").string()) + " 2>" + shellQuote((tmp / "err").string()) + " </dev/null";
    int status = std::system(cmd.c_str());
    ProgramResult r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(tmp / "out");
    r.err = readAll(tmp / "err");
    return r;
}

inline std::string sourceContent() { return std::string(DUSKMERE_SOURCE_DIR) + "/content"; }

}  // namespace dm::test
