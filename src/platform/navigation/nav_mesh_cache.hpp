// Built navigation meshes kept on disk, so that a scene loads without building its
// mesh again. An entry is keyed by a hash of the walkable geometry and the
// navigation settings it was built from; one that does not match is never used.
#pragma once

#include "platform/core/settings.hpp"
#include "platform/navigation/nav_mesh_builder.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace dm {

class NavMeshCache {
public:
    // Entries go into `directory`, made when the first one is stored.
    explicit NavMeshCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

    // $XDG_CACHE_HOME/duskmere/navmesh, or ~/.cache/duskmere/navmesh; empty when
    // neither variable is set.
    static std::filesystem::path userDirectory();
    static std::uint64_t keyOf(const NavGeometry& geometry, const NavigationSettings& settings);

    // The tile stored under `key`; none when absent, damaged or made for another key.
    std::optional<std::vector<unsigned char>> load(std::uint64_t key) const;
    // Written to a temporary file and renamed, so a reader never sees half an entry.
    // False when the folder cannot be written: the mesh is simply built next time.
    bool store(std::uint64_t key, const std::vector<unsigned char>& tile) const;

    std::filesystem::path entryPath(std::uint64_t key) const;

private:
    std::filesystem::path directory_;
};

}  // namespace dm
