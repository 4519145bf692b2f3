// The cache's files: a fixed header (format, key, size, checksum of the tile) and
// the tile as Detour packed it.
#include "platform/navigation/nav_mesh_cache.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace dm {

namespace {
// Raise on any change to the builder's output or to this layout.
constexpr char kMagic[8] = {'D', 'M', 'N', 'A', 'V', '0', '0', '1'};

// Written and read as raw bytes, in the machine's own byte order. The four 8-byte members leave no
// padding, so the header takes 32 bytes.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::uint64_t size;
    std::uint64_t checksum;
};

// FNV-1a, 64 bits: stable across runs and builds, unlike std::hash.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    // The multiplication wraps modulo 2^64 on purpose. Hashing in several calls gives the same
    // result as one call over the joined bytes.
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Hashes the value's memory as it lies, so T must have no padding bytes, whose content is
    // undefined.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    // The length goes in first, so moving an element from the end of one list to the start of the
    // next changes the hash.
    template <class T>
    void list(const std::vector<T>& v) {
        value(v.size());
        bytes(v.data(), v.size() * sizeof(T));
    }
};

std::uint64_t checksumOf(const std::vector<unsigned char>& tile) {
    Fnv f;
    f.bytes(tile.data(), tile.size());
    return f.h;
}
}  // namespace

// A variable set to an empty string counts as unset.
std::filesystem::path NavMeshCache::userDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "duskmere" / "navmesh";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "duskmere" / "navmesh";
    return {};
}

// The magic is part of the key, so raising it also changes the file names. Order counts too: the
// same colliders gathered in another order give another key.
std::uint64_t NavMeshCache::keyOf(const NavGeometry& geometry, const NavigationSettings& settings) {
    Fnv f;
    f.bytes(kMagic, sizeof kMagic);
    f.list(geometry.vertices);
    f.list(geometry.triangles);
    f.value(geometry.parts.size());
    for (const NavGeometry::Part& p : geometry.parts) {
        // Member by member, because the bool leaves padding at the end of a Part.
        f.value(p.firstTriangle);
        f.value(p.triangleCount);
        f.value(p.walkable);
    }
    // A setting that affects the build must be listed here, or a mesh built with its old value
    // would still be loaded.
    for (float v : {settings.agentRadius, settings.agentHeight, settings.stepHeight, settings.maxSlope,
                    settings.cellSize, settings.cellHeight})
        f.value(v);
    return f.h;
}

// Zero-padded to 16 hex digits: key 255 gives 00000000000000ff.navmesh, which fits the buffer.
std::filesystem::path NavMeshCache::entryPath(std::uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
    return directory_ / name;
}

std::optional<std::vector<unsigned char>> NavMeshCache::load(std::uint64_t key) const {
    std::ifstream in(entryPath(key), std::ios::binary);
    Header h{};
    if (!in || !in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    // The size is limited to 1 GiB before it is used to allocate, so a damaged header cannot ask
    // for more.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.size == 0 || h.size > (1u << 30))
        return std::nullopt;
    std::vector<unsigned char> tile(h.size);
    if (!in.read(reinterpret_cast<char*>(tile.data()), static_cast<std::streamsize>(h.size))) return std::nullopt;
    // Bytes left after the tile also make the entry invalid.
    if (in.peek() != std::char_traits<char>::eof() || checksumOf(tile) != h.checksum) return std::nullopt;
    return tile;
}

bool NavMeshCache::store(std::uint64_t key, const std::vector<unsigned char>& tile) const {
    std::error_code ec;
    std::filesystem::create_directories(directory_, ec);
    if (ec) return false;
    const std::filesystem::path target = entryPath(key);
    std::filesystem::path temporary = target;
    // The process id keeps two processes storing the same key off each other's temporary file. It
    // lies beside the target because a rename cannot cross file systems.
    temporary += ".tmp" + std::to_string(::getpid());
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.size = tile.size();
    h.checksum = checksumOf(tile);
    {
        // The block closes the file before the rename. A failed open or write leaves the stream
        // failed, so the one check after flushing covers them all.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (!ec) return true;
    std::filesystem::remove(temporary, ec);
    return false;
}

}  // namespace dm
