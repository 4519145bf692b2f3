// The desktop opener: posix_spawnp with an argument array, so the address reaches
// the program as one argument and never passes through a shell.
#include "platform/links/links.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <type_traits>

extern char** environ;

namespace dm {

static_assert(std::is_same_v<pid_t, int>, "process ids are kept as int");

DesktopLinks::~DesktopLinks() { reapFinished(); }

void DesktopLinks::reapFinished() {
    std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopLinks::open(std::string_view address) {
    reapFinished();
    if (!isAllowedLink(address)) return false;
    std::string arg(address);
    char* argv[] = {program_.data(), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
}

}  // namespace dm
