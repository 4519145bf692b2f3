// Path planning for the demo bot with the engine's navigation queries.
#include "app/bot/bot_route.hpp"

#include "app/bot/bot_view.hpp"
#include "platform/navigation/navigation_world.hpp"

namespace dm::bot {

namespace {

// A corner counts as reached this close (horizontally): the body is about a unit wide.
constexpr float kCornerReached = 0.8f;
// Stuck: less than this much ground covered ...
constexpr float kStuckRadius = 0.6f;
// ... in this many seconds of trying.
constexpr double kStuckSeconds = 2.5;

}  // namespace

void Route::plan(World& world, Vec3 from, Vec3 goal) {
    corners_.clear();
    next_ = 0;
    goal_ = goal;
    overMesh_ = false;
    auto* nav = world.system<NavigationWorld>();
    if (nav && nav->mesh()) {
        NavMesh& mesh = *nav->mesh();
        Vec3 start{}, end{};
        PolyRef startPoly = mesh.nearest(from, nav->agentSearchBox(), start);
        PolyRef endPoly = mesh.nearest(goal, nav->destinationSearchBox(), end);
        if (startPoly && endPoly) {
            std::vector<PolyRef> path(NavigationWorld::kMaxCorridor);
            PathSearch search =
                mesh.findPath(startPoly, endPoly, start, end, path.data(), NavigationWorld::kMaxCorridor);
            if (search.count > 0) {
                std::vector<Vec3> corners(NavigationWorld::kMaxCorners);
                int n = mesh.straightPath(start, end, path.data(), search.count, corners.data(),
                                          NavigationWorld::kMaxCorners);
                // The first corner is where the walker stands.
                for (int i = 1; i < n; ++i) corners_.push_back(corners[static_cast<std::size_t>(i)]);
                overMesh_ = true;
            }
        }
    }
    corners_.push_back(goal);
}

Vec3 Route::steer(Vec3 position) {
    while (next_ + 1 < corners_.size() && magnitude(flat(corners_[next_] - position)) < kCornerReached) ++next_;
    return corners_.empty() ? goal_ : corners_[next_];
}

void StuckWatch::reset(Vec3 position, double now) {
    anchor_ = position;
    since_ = now;
}

bool StuckWatch::stuck(Vec3 position, double now) {
    if (magnitude(flat(position - anchor_)) > kStuckRadius) {
        reset(position, now);
        return false;
    }
    if (now - since_ < kStuckSeconds) return false;
    reset(position, now);
    return true;
}

}  // namespace dm::bot
