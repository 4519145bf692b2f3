// The preference store: the player's progress as integers and floats by key, held
// in memory and written to an SQLite file in one atomic step on flush.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

// A store file that cannot be read or written; the message names the file.
class StoreError : public std::runtime_error {
public:
    StoreError(std::filesystem::path path, const std::string& message);
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class PrefStore {
public:
    struct Entry {
        std::string key;
        bool isFloat = false;
        int intValue = 0;
        float floatValue = 0;
    };

    // Reads the whole file into memory. A missing file gives an empty store and
    // nothing is created until the first flush; a file that is not a readable
    // store, or whose entries fail their checksum, throws StoreError and is left
    // as it was.
    static std::unique_ptr<PrefStore> open(const std::filesystem::path& path);
    // As open, but a store that cannot be read or fails its checksum is moved
    // aside (renamed with the date and time) and its backup, when that is sound,
    // put in its place; recovery() then says what happened. Without a sound
    // backup it throws as open does and changes nothing.
    static std::unique_ptr<PrefStore> openOrRecover(const std::filesystem::path& path);
    // A store with no file: flush only clears the dirty flag and calls the hook.
    PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // 0 when the key is absent or holds the other type.
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    // Replaces the key's value and type, in memory only. NaN is refused
    // (std::invalid_argument): the file cannot hold it.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes the whole in-memory state to the file, with a checksum of the entries
    // in the same transaction: after a crash the file holds either the previous
    // flush or this one. Then keeps the generation it replaced as the backup.
    // Creates missing parent directories. Throws StoreError, leaving the store
    // dirty, when the file cannot be written.
    void flush();
    // Successful flushes of this store so far.
    int flushCount() const { return flushCount_; }
    // After openOrRecover replaced a bad store: what was wrong and where the bad
    // file went. Empty otherwise.
    const std::string& recovery() const { return recovery_; }
    // Whether there are changes since the last flush (or the open).
    bool dirty() const { return dirty_; }
    // Called after every successful flush.
    void setFlushHook(std::function<void()> hook) { flushHook_ = std::move(hook); }
    const std::function<void()>& flushHook() const { return flushHook_; }

    // Every key, sorted by byte order.
    std::vector<Entry> entries() const;
    // Empty for an in-memory store.
    const std::filesystem::path& path() const { return path_; }

private:
    struct Value {
        bool isFloat = false;
        int intValue = 0;
        float floatValue = 0;
    };

    std::filesystem::path path_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::function<void()> flushHook_;
    // What the file held at the open or the last flush: the next backup.
    std::vector<Entry> onDisk_;
    bool hasOnDisk_ = false;
    int flushCount_ = 0;
    std::string recovery_;
};

// The backup kept beside a store: "<store>.backup".
std::filesystem::path backupPathOf(const std::filesystem::path& store);

// Every key, sorted, one a line: key, tab, "int" or "float", tab, value. Floats
// are in the shortest form that reads back to the same float.
// Key order for people: digit runs compare as numbers (Amount2 before Amount10).
bool naturalLess(std::string_view a, std::string_view b);

std::string dumpPrefs(const PrefStore& store);

// $XDG_DATA_HOME/duskmere/prefs.sqlite, or $HOME/.local/share/duskmere/prefs.sqlite
// when XDG_DATA_HOME is unset or empty. StoreError when neither is set.
std::filesystem::path defaultStorePath();

}  // namespace dm
