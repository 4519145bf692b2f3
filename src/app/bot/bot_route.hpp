// The demo bot's way to a goal: corners over the navigation mesh, a straight line
// where the scene has no mesh, and a watch for being stuck.
#pragma once

#include "platform/core/world.hpp"

#include <vector>

namespace dm::bot {

class Route {
public:
    // Plans from `from` to `goal`. The last corner is the goal itself, so the walk ends
    // touching it even where the mesh stops short (the exit is a solid block).
    void plan(World& world, Vec3 from, Vec3 goal);
    void clear() { corners_.clear(); }
    bool empty() const { return corners_.empty(); }
    Vec3 goal() const { return goal_; }
    // Whether the plan went over the mesh (false: a straight line).
    bool overMesh() const { return overMesh_; }
    // The corner to walk toward from `position`, passing those already reached.
    Vec3 steer(Vec3 position);

private:
    std::vector<Vec3> corners_;
    std::size_t next_ = 0;
    Vec3 goal_{0, 0, 0};
    bool overMesh_ = false;
};

// Notices a walker that keeps trying to move but stays in place.
class StuckWatch {
public:
    void reset(Vec3 position, double now);
    // Call every frame while walking; true once the position has stayed within a small
    // circle for too long (then it starts watching afresh).
    bool stuck(Vec3 position, double now);

private:
    Vec3 anchor_{0, 0, 0};
    double since_ = 0;
};

}  // namespace dm::bot
