// The claim a running game lays on its save: a lock file beside the store, held
// for the program's life, so that two programs never play on one save, and the
// check, before play, that the store can be written at all.
#pragma once

#include <filesystem>

namespace dm {

class StoreLock {
public:
    // Creates the store's folder if need be, takes "<store>.lock", and checks
    // that the folder and an existing store file can be written. Throws
    // StoreError, having changed nothing else, when the store cannot be written
    // or another program holds the lock. The lock goes with the process, however
    // it ends.
    explicit StoreLock(const std::filesystem::path& store);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace dm
