// The store reader over any file: a store whose entries pass their checks, or a
// StoreError, never a crash. Each input is written to one file of this process.
#include "fuzz_support.hpp"

#include "platform/store/pref_store.hpp"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("duskmere-store-fuzz-" + std::to_string(::getpid()) + ".sqlite");
    std::filesystem::path journal = file;
    journal += "-journal";
    std::filesystem::remove(journal);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        auto store = dm::PrefStore::open(file);
        dm::dumpPrefs(*store);
    } catch (const dm::StoreError&) {
    }
    return 0;
}
