// Finding the content: an installed program keeps it in share/duskmere beside
// bin/, a build tree sits a level or two below the source tree's content/.
#include "app/content_location.hpp"

#include "app/options.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace dm {

namespace {
// build/release/duskmere reaches the source tree two folders up; one more for slack.
constexpr int kAncestorsTried = 3;

bool holdsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "build.json", ec);
}
}  // namespace

std::vector<fs::path> contentCandidates(const fs::path& program, const fs::path& cwd) {
    std::vector<fs::path> out;
    if (!program.empty()) {
        fs::path dir = program.parent_path();
        out.push_back(dir.parent_path() / "share" / "duskmere" / "content");
        for (int up = 0; up < kAncestorsTried && !dir.empty(); ++up) {
            out.push_back(dir / "content");
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
    }
    out.push_back(cwd / "content");
    return out;
}

fs::path findContent(const fs::path& program, const fs::path& cwd) {
    std::string tried;
    for (const fs::path& dir : contentCandidates(program, cwd)) {
        if (holdsContent(dir)) return dir.lexically_normal();
        tried += "\n  " + dir.lexically_normal().string();
    }
    throw UsageError("no content folder found; looked in:" + tried + "\ngive one with --content DIR");
}

fs::path currentProgram() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : p;
}

}  // namespace dm
