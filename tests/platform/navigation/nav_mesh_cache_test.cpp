// The navigation mesh cache: a scene built before loads its mesh from the cache and
// walks the same; other geometry or settings, and damaged entries, are built afresh.
#include "platform/navigation/nav_mesh_cache.hpp"
#include "platform/navigation/navigation_world.hpp"
#include "platform/physics/box_collider.hpp"
#include "support/program.hpp"
#include "support/test_world.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace dm {
namespace {

// Sets up small worlds with a walkable floor and one blocking box, points each at a cache folder,
// and checks whether rebuild() loaded its mesh or built it. Scenes in a test share one temporary
// folder, so the entry left by one rebuild is what the next scene finds. The constructor sets the
// folder before a test calls rebuild(); lastMeshFromCache() then tells which way the mesh came,
// and corners() shows whether it walks the same.
struct CachedScene {
    explicit CachedScene(const std::filesystem::path& cache, Settings settings = {}) : w(std::move(settings)) {
        box("floor", {0, -0.5f, 0}, {30, 1, 30}, true);
        box("block", {4, 1, 0}, {2, 2, 6}, false);
        nav().setCacheDirectory(cache);
    }
    void box(const std::string& name, Vec3 at, Vec3 size, bool walkable) {
        SceneObject& o = w.make(name);
        o.transform().setPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.size = size;
        c.walkable = walkable;
    }
    NavigationWorld& nav() { return *w.world.system<NavigationWorld>(); }
    // The walk round the block, corner by corner, as a fingerprint of the mesh.
    std::vector<Vec3> corners() {
        // Needs a rebuild() that gave a mesh, since the pointer is dereferenced unchecked.
        NavMesh& mesh = *nav().mesh();
        Vec3 a, b;
        // The block spans x 3..5 and z -3..3, so the straight line from x = 0 to x = 8 is blocked.
        const PolyRef pa = mesh.nearest({0, 0, 0}, {1, 2, 1}, a), pb = mesh.nearest({8, 0, 0}, {1, 2, 1}, b);
        std::vector<PolyRef> path(64);
        const PathSearch s = mesh.findPath(pa, pb, a, b, path.data(), 64);
        // 64 polygons in a row share 63 edges; with both ends that makes 65 corners at most.
        std::vector<Vec3> out(65);
        out.resize(static_cast<std::size_t>(mesh.straightPath(a, b, path.data(), s.count, out.data(), 65)));
        return out;
    }
    test::TestWorld w;
};

TEST(NavMeshCache, ASecondLoadTakesTheBuiltMeshAndWalksTheSame) {
    test::TempDir dir;
    CachedScene first(dir.path);
    first.nav().rebuild();
    ASSERT_TRUE(first.nav().hasMesh());
    EXPECT_FALSE(first.nav().lastMeshFromCache());
    CachedScene second(dir.path);
    second.nav().rebuild();
    EXPECT_TRUE(second.nav().lastMeshFromCache());
    EXPECT_EQ(second.nav().mesh()->polygonCount(), first.nav().mesh()->polygonCount());
    EXPECT_EQ(second.corners(), first.corners());
    // Two corners would be just the start and the goal, a straight line.
    EXPECT_GT(first.corners().size(), 2u) << "the walk turns round the block";
}

TEST(NavMeshCache, OtherGeometryOrSettingsAreBuiltNotTakenFromTheCache) {
    test::TempDir dir;
    // The scene dies with this statement; only its entry on disk stays for the scenes below.
    CachedScene(dir.path).nav().rebuild();
    CachedScene moved(dir.path);
    // Added before rebuild(), so the box is part of the geometry the mesh is looked up by.
    moved.box("another block", {-6, 1, 0}, {2, 2, 2}, false);
    moved.nav().rebuild();
    EXPECT_FALSE(moved.nav().lastMeshFromCache());
    Settings finer;
    finer.navigation.cellSize = 0.2f;
    CachedScene other(dir.path, finer);
    other.nav().rebuild();
    EXPECT_FALSE(other.nav().lastMeshFromCache());
}

TEST(NavMeshCache, ADamagedEntryIsBuiltAgainAndReplaced) {
    test::TempDir dir;
    CachedScene first(dir.path);
    first.nav().rebuild();
    const std::vector<Vec3> walk = first.corners();
    std::vector<std::filesystem::path> entries;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) entries.push_back(e.path());
    ASSERT_EQ(entries.size(), 1u) << "one entry, no temporary file left";
    // Both offsets are fixed before the first pass: the middle of the original file, then byte 40.
    for (auto damage : {std::filesystem::file_size(entries[0]) / 2, std::uintmax_t{40}}) {
        {
            // Opening for reading and writing keeps the old content, and the block closes the
            // stream so the byte is on disk before the file is resized.
            std::fstream f(entries[0], std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(static_cast<std::streamoff>(damage));
            f.put('\x5a');
        }
        // The altered byte stays as the last one: damage at 40 leaves 41 bytes.
        std::filesystem::resize_file(entries[0], damage + 1);  // and cut short
        CachedScene again(dir.path);
        again.nav().rebuild();
        EXPECT_FALSE(again.nav().lastMeshFromCache()) << "damaged at byte " << damage;
        EXPECT_EQ(again.corners(), walk);
        // Also leaves a whole entry for the next pass to damage.
        CachedScene healed(dir.path);
        healed.nav().rebuild();
        EXPECT_TRUE(healed.nav().lastMeshFromCache()) << "the rebuilt mesh replaced the damaged entry";
    }
}

TEST(NavMeshCache, AFolderThatCannotBeMadeOnlyMeansBuildingEachTime) {
    test::TempDir dir;
    // A plain file where a parent folder is needed makes creating the cache folder fail.
    std::ofstream(dir / "file") << "not a folder";
    CachedScene scene(dir / "file" / "navmesh");
    scene.nav().rebuild();
    EXPECT_TRUE(scene.nav().hasMesh());
    EXPECT_FALSE(scene.nav().lastMeshFromCache());
    EXPECT_TRUE(scene.w.logLines.empty());
}

TEST(NavMeshCache, TheUserFolderFollowsXdgThenHome) {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv may invalidate the pointer; later xdg only tells whether the variable
    // was set.
    const std::string saved = xdg ? xdg : "";
    ::setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    EXPECT_EQ(NavMeshCache::userDirectory(), std::filesystem::path("/tmp/xdg-cache/duskmere/navmesh"));
    ::setenv("XDG_CACHE_HOME", "", 1);
    // An empty variable counts as unset, so the path now comes from HOME.
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(NavMeshCache::userDirectory(), std::filesystem::path(home) / ".cache" / "duskmere" / "navmesh");
    }
    if (xdg)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace dm
