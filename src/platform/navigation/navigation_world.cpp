// The navigation system: gathers static colliders into a mesh and moves the agents.
#include "platform/navigation/navigation_world.hpp"

#include "platform/core/scene_object.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_builder.hpp"
#include "platform/navigation/nav_mesh_cache.hpp"
#include "platform/physics/collider.hpp"

#include <cstring>

namespace dm {

namespace {
// Every active, enabled, static, solid collider: walkable ones are floor, the rest obstacles.
NavGeometry gatherColliders(const World& world) {
    NavGeometry geometry;
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (Collider* c : world.findObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || !c->isStatic() || c->isTrigger) continue;
        vertices.clear();
        indices.clear();
        c->appendWorldTriangles(vertices, indices);
        geometry.add(vertices, indices, c->walkable);
    }
    return geometry;
}
}  // namespace

NavigationWorld::NavigationWorld(World& world)
    : world_(world), corners_(static_cast<std::size_t>(kMaxCorners)), visited_(static_cast<std::size_t>(kMaxVisited)) {}

NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::rebuild() {
    std::string problem;
    fromCache_ = false;
    mesh_ = cacheDirectory_.empty() ? buildNavMesh(gatherColliders(world_), world_.settings().navigation, problem)
                                    : cachedOrBuilt(gatherColliders(world_), problem);
    ++generation_;
    noMeshReported_ = !problem.empty();
    if (!problem.empty()) world_.log("navigation: " + problem + "; agents stand still");
}

// A cached tile Detour refuses (a damaged file, another Detour) is built afresh
// and replaced, like a missing one.
std::unique_ptr<NavMesh> NavigationWorld::cachedOrBuilt(const NavGeometry& geometry, std::string& problem) {
    const NavigationSettings& settings = world_.settings().navigation;
    const NavMeshCache cache(cacheDirectory_);
    const std::uint64_t key = NavMeshCache::keyOf(geometry, settings);
    if (auto tile = cache.load(key)) {
        std::string refused;
        if (auto mesh = NavMesh::fromTile(*tile, refused)) {
            fromCache_ = true;
            return mesh;
        }
    }
    const std::vector<unsigned char> tile = buildNavTile(geometry, settings, problem);
    if (tile.empty()) return nullptr;
    cache.store(key, tile);
    return NavMesh::fromTile(tile, problem);
}

void NavigationWorld::advance(float dt) {
    if (dt <= 0) return;
    for (NavMeshAgent* agent : agents_) agent->step(dt);
    keepApart();
}

// Once every agent has walked its frame, overlapping ones are pushed apart over the
// mesh; what each was heading for, and its velocity, stay as its walk left them.
void NavigationWorld::keepApart() {
    bodies_.clear();
    placed_.clear();
    for (NavMeshAgent* agent : agents_)
        if (agent->poly_ && agent->meshGeneration_ == generation_ && mesh_) {  // placed on this mesh
            bodies_.push_back({agent->position_, agent->radius_, agent->height_});
            placed_.push_back(agent);
        }
    const std::vector<Vec3>& push = separation_.resolve(bodies_);
    for (std::size_t i = 0; i < placed_.size(); ++i) placed_[i]->shove(push[i], separation_.touching(i));
}

void NavigationWorld::enlist(NavMeshAgent& agent) { agents_.push_back(&agent); }

void NavigationWorld::release(NavMeshAgent& agent) { std::erase(agents_, &agent); }

void NavigationWorld::reportNoMesh() {
    if (noMeshReported_) return;
    noMeshReported_ = true;
    world_.log("navigation: no navigation mesh in this scene; agents stand still");
}

// An agent's pivot may stand a little off the surface; a destination (a player's
// pivot, a waypoint) may be further above it.
Vec3 NavigationWorld::agentSearchBox() const {
    const NavigationSettings& s = world_.settings().navigation;
    return {1 + s.agentRadius, s.agentHeight, 1 + s.agentRadius};
}

Vec3 NavigationWorld::destinationSearchBox() const {
    const NavigationSettings& s = world_.settings().navigation;
    return {2 + 2 * s.agentRadius, 2 * s.agentHeight, 2 + 2 * s.agentRadius};
}

PolyRef NavigationWorld::destinationPolygon(Vec3 target, Vec3& onMesh) {
    // Bit for bit, so a kept answer is exactly what the search would give.
    const auto same = [](const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; };
    DestinationMemo& memo = destinationMemo_;
    const Vec3 box = destinationSearchBox();
    if (memo.generation != generation_ || !same(memo.target, target) || !same(memo.box, box)) {
        memo.generation = generation_;
        memo.target = target;
        memo.box = box;
        memo.onMesh = target;
        memo.poly = mesh_->nearest(target, box, memo.onMesh);
    }
    if (memo.poly) onMesh = memo.onMesh;
    return memo.poly;
}

}  // namespace dm
