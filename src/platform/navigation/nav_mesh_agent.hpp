// A navigation agent: walks its object's transform over the scene's navigation mesh
// to a destination, accelerating, braking and turning toward where it goes.
#pragma once

#include "platform/core/component.hpp"
#include "platform/navigation/nav_mesh.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dm {

class NavigationWorld;

class NavMeshAgent : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    void describe(Fields& f) override;
    std::string validate() const override;

    // Plans at once: false when the agent or the destination is not on the mesh. A
    // destination that cannot be reached leads as near to it as the mesh allows.
    bool setDestination(Vec3 target);
    Vec3 destination() const;
    // Paths are computed when asked for, so none is ever pending.
    bool pathPending() const { return false; }
    bool hasPath() const { return hasPath_; }
    // Along the path's corners from the agent to the end of its path; 0 without a path.
    // Inline: walkers and chasers ask for it every frame.
    float remainingDistance() const {
        if (!hasPath_ || nextCorner_ >= corners_.size()) return 0;
        return glm::length(position_ - corners_[nextCorner_]) + toEnd_[nextCorner_];
    }
    Vec3 velocity() const { return velocity_; }
    void resetPath();
    // Moves the agent to the mesh point nearest `position`, keeping its destination.
    bool warp(Vec3 position);
    bool isOnNavMesh() const;

    bool isStopped() const { return isStopped_; }
    // A stopped agent slows to rest on its path and keeps it.
    void setIsStopped(bool stopped) { isStopped_ = stopped; }
    float speed() const { return speed_; }
    void setSpeed(float speed);
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float degreesPerSecond);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float acceleration);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float distance);
    // With auto-braking the agent slows down to rest at the stopping distance; without
    // it, it keeps its speed up to the end of its path and halts there.
    bool autoBraking() const { return autoBraking_; }
    void setAutoBraking(bool on) { autoBraking_ = on; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    // Height of the object's pivot above the mesh surface.
    float baseOffset() const { return baseOffset_; }
    void setBaseOffset(float offset) { baseOffset_ = offset; }

private:
    friend class NavigationWorld;
    void step(float dt);
    // Moved aside by `offset` over the surface, by neighbours it stood inside.
    void shove(Vec3 offset, bool touching);
    void settle(Vec3 offset);
    NavigationWorld* navigation() const;
    void enlist();
    bool place();
    bool planTo(PolyRef endPoly, Vec3 end);
    bool replan();
    void refreshCorners();
    Vec3 walk(float distance);
    bool slideTo(Vec3 goal);
    bool moveOver(Vec3 goal, Vec3& reached);
    void followCorridor(const PolyRef* visited, int count);
    bool turn(float dt);
    float wantedHeading();
    bool facesWithin(float wanted, float maxDelta) const;
    void halt();
    void writePosition();
    bool movedByOthers() const;
    float brakingSpeed(float toStop, float dt) const;

    float speed_ = 3.5f;
    float angularSpeed_ = 120;
    float acceleration_ = 8;
    float stoppingDistance_ = 0;
    bool autoBraking_ = true;
    float radius_ = 0.5f;
    float height_ = 2;
    float baseOffset_ = 0;

    mutable NavigationWorld* navigation_ = nullptr;
    bool enlisted_ = false;
    std::uint64_t meshGeneration_ = 0;  // the mesh `poly_` and the corridor belong to
    PolyRef poly_ = 0;
    Vec3 position_{0, 0, 0};  // on the mesh surface
    Vec3 written_{0, 0, 0};   // the transform position last written, to notice moves by others
    std::uint64_t writtenStamp_ = 0;  // the transform's change stamp just after
    // The heading last turned to and the rotation the transform then held: while it
    // still holds it, a turn that ends on the wanted heading needs no reading back.
    float facing_ = 0;
    Quat turnedTo_{0, 0, 0, 0};
    Vec2 headingOf_{0, 0};      // the velocity's x and z the heading below was found for
    float wantedHeading_ = 0;   // in degrees; atan2(0, 0) is 0
    Vec3 destination_{0, 0, 0};
    bool hasDestination_ = false;
    bool hasPath_ = false;
    bool partial_ = false;
    bool truncated_ = false;
    bool isStopped_ = false;
    bool cornersStale_ = false;
    // The corridor of polygons from the agent's to the path end's; buffers keep their size.
    std::vector<PolyRef> corridor_;
    int corridorCount_ = 0;
    Vec3 pathEnd_{0, 0, 0};
    std::vector<Vec3> corners_;  // string-pulled corners ahead, the path end last
    std::vector<float> toEnd_;   // path length from each corner to the end
    std::size_t nextCorner_ = 0;
    float speedNow_ = 0;
    Vec3 velocity_{0, 0, 0};
    // Pushed back by neighbours close to its stopping point: it waits there, at rest,
    // while it still touches one and its stopping point comes no further away.
    bool settled_ = false;
    float settledToStop_ = 0;
};

}  // namespace dm
