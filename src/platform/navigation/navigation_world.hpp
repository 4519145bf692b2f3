// The navigation system: builds the scene's navigation mesh from its static colliders
// when the scene loads, and walks every enabled agent over it each frame.
#pragma once

#include "platform/core/world.hpp"
#include "platform/navigation/agent_separation.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dm {

class NavMeshAgent;
struct NavGeometry;

class NavigationWorld : public WorldSystem {
public:
    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;

    void sceneLoaded() override { rebuild(); }
    // Scaled frame time: at time scale 0 nothing moves.
    void advance(float dt) override;

    // Builds the mesh from the colliders now in the scene (scene load, tests, tools),
    // or takes it from the cache when one was built from the same geometry before.
    void rebuild();
    // Where built meshes are kept between runs; empty (the default) keeps none.
    void setCacheDirectory(std::filesystem::path directory) { cacheDirectory_ = std::move(directory); }
    // Whether the last rebuild found its mesh in the cache.
    bool lastMeshFromCache() const { return fromCache_; }
    bool hasMesh() const { return mesh_ != nullptr; }
    NavMesh* mesh() const { return mesh_.get(); }
    // Rises with every build; agents holding polygons of an older mesh find their place again.
    std::uint64_t meshGeneration() const { return generation_; }

    // --- for agents ---
    World& world() const { return world_; }
    void enlist(NavMeshAgent& agent);
    void release(NavMeshAgent& agent);
    // Logs, once per built scene, that agents have no mesh to walk on.
    void reportNoMesh();
    // How far from an agent or a destination the mesh is looked for.
    Vec3 agentSearchBox() const;
    Vec3 destinationSearchBox() const;
    // The polygon nearest to a destination within the destination box, and the point on it
    // in `onMesh` (left alone when there is none). Chasers all ask about the same target in
    // a frame, so the last answer is kept until the target, the box or the mesh changes.
    PolyRef destinationPolygon(Vec3 target, Vec3& onMesh);

    // Buffers shared by all agents: one thread moves them one after another.
    static constexpr int kMaxCorridor = 512;
    static constexpr int kMaxCorners = kMaxCorridor + 1;
    static constexpr int kMaxVisited = 16;
    Vec3* cornerScratch() { return corners_.data(); }
    PolyRef* visitedScratch() { return visited_.data(); }

private:
    std::unique_ptr<NavMesh> cachedOrBuilt(const NavGeometry& geometry, std::string& problem);
    void keepApart();

    World& world_;
    std::unique_ptr<NavMesh> mesh_;
    std::uint64_t generation_ = 0;
    struct DestinationMemo {
        std::uint64_t generation = 0;  // of the mesh it was found on; 0 before any
        Vec3 target{}, box{}, onMesh{};
        PolyRef poly = 0;
    };
    DestinationMemo destinationMemo_;
    bool noMeshReported_ = false;
    std::filesystem::path cacheDirectory_;
    bool fromCache_ = false;
    std::vector<NavMeshAgent*> agents_;
    AgentSeparation separation_;
    std::vector<AgentSeparation::Body> bodies_;  // the placed agents, in the order of `placed_`
    std::vector<NavMeshAgent*> placed_;
    std::vector<Vec3> corners_;
    std::vector<PolyRef> visited_;
};

}  // namespace dm
