// The save's lock: an advisory flock on a file beside the store, and a probe
// file that shows the folder takes new files (the store is replaced by rename).
#include "platform/store/store_lock.hpp"

#include "platform/store/pref_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace dm {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void cannotWrite(const fs::path& store, const std::string& why) {
    throw StoreError(store, "cannot write save store '" + store.string() + "': " + why);
}

std::string systemError() { return std::strerror(errno); }

fs::path beside(const fs::path& store, const char* suffix) {
    fs::path p = store;
    p += suffix;
    return p;
}

void checkFolderTakesFiles(const fs::path& store) {
    const fs::path probe = beside(store, ".probe");
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) cannotWrite(store, "its folder takes no new files (" + systemError() + ")");
    ::close(fd);
    ::unlink(probe.c_str());
}

void checkFileWritable(const fs::path& store) {
    std::error_code ec;
    if (!fs::is_regular_file(store, ec)) return;
    int fd = ::open(store.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) cannotWrite(store, "the file is read-only (" + systemError() + ")");
    ::close(fd);
}

}  // namespace

StoreLock::StoreLock(const fs::path& store) {
    std::error_code ec;
    if (store.has_parent_path()) fs::create_directories(store.parent_path(), ec);
    if (ec) cannotWrite(store, "cannot create its folder: " + ec.message());
    const fs::path lock = beside(store, ".lock");
    fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) cannotWrite(store, "cannot create its lock file (" + systemError() + ")");
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        const std::string why = systemError();
        ::close(fd_);
        if (held) throw StoreError(store, "the save store '" + store.string() + "' is in use by another duskmere");
        cannotWrite(store, "cannot lock it (" + why + ")");
    }
    // Only the holder of the lock may leave a trace in the folder, even a probe.
    try {
        checkFolderTakesFiles(store);
        checkFileWritable(store);
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace dm
