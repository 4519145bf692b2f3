// Where the program's content is when no --content is given: installed beside
// it, in the source tree it was built from, or in the current folder.
#pragma once

#include <filesystem>
#include <vector>

namespace dm {

// The folders tried, in order, for a program at `program` started in `cwd`.
std::vector<std::filesystem::path> contentCandidates(const std::filesystem::path& program,
                                                     const std::filesystem::path& cwd);

// The first candidate holding a build list; throws UsageError naming every folder tried.
std::filesystem::path findContent(const std::filesystem::path& program, const std::filesystem::path& cwd);

// This process's own executable, or empty when the system does not say.
std::filesystem::path currentProgram();

}  // namespace dm
