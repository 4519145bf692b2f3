// The navigation agent: plans a corridor on the mesh, follows its string-pulled
// corners at a speed limited by acceleration and braking, and keeps to the surface.
#include "platform/navigation/nav_mesh_agent.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/navigation/navigation_world.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace dm {

namespace {
// Closer than this counts as there: corners, the stopping point, moves by others.
constexpr float kReached = 1e-3f;
// How near its stopping point, in radii, an agent held back by neighbours waits.
constexpr float kSettleReach = 6;

// The engine's distance and turn, inline: an agent asks for them several times a step.
float apart(Vec3 a, Vec3 b) { return glm::length(a - b); }
Quat heading(float degrees) { return glm::angleAxis(glm::radians(degrees), vec::up); }

// Equal to the bit, so a kept result is the one the same arguments give (0 and -0 differ).
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void requireNonNegative(float value, const char* what) {
    if (!(value >= 0)) throw std::invalid_argument(std::string("NavMeshAgent ") + what + " must be at least 0");
}
}  // namespace

void NavMeshAgent::describe(Fields& f) {
    f.field("speed", speed_);
    f.field("angularSpeed", angularSpeed_);
    f.field("acceleration", acceleration_);
    f.field("stoppingDistance", stoppingDistance_);
    f.field("autoBraking", autoBraking_);
    f.field("radius", radius_);
    f.field("height", height_);
    f.field("baseOffset", baseOffset_);
}

std::string NavMeshAgent::validate() const {
    const std::pair<float, const char*> limits[] = {{speed_, "speed"},
                                                    {angularSpeed_, "angularSpeed"},
                                                    {acceleration_, "acceleration"},
                                                    {stoppingDistance_, "stoppingDistance"},
                                                    {radius_, "radius"},
                                                    {height_, "height"}};
    for (auto [value, name] : limits)
        if (!(value >= 0)) return std::string(name) + " must be at least 0";
    return {};
}

void NavMeshAgent::setSpeed(float speed) {
    requireNonNegative(speed, "speed");
    speed_ = speed;
}
void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
    requireNonNegative(degreesPerSecond, "angularSpeed");
    angularSpeed_ = degreesPerSecond;
}
void NavMeshAgent::setAcceleration(float acceleration) {
    requireNonNegative(acceleration, "acceleration");
    acceleration_ = acceleration;
}
void NavMeshAgent::setStoppingDistance(float distance) {
    requireNonNegative(distance, "stoppingDistance");
    stoppingDistance_ = distance;
}

void NavMeshAgent::onEnable() { enlist(); }

void NavMeshAgent::onDisable() {
    if (enlisted_) navigation()->release(*this);
    enlisted_ = false;
    halt();
}

// Joins the system's walkers; an agent enabled before the system was added joins on
// its first destination.
void NavMeshAgent::enlist() {
    if (enlisted_ || !isActiveAndEnabled()) return;
    if (NavigationWorld* nav = navigation()) {
        nav->enlist(*this);
        enlisted_ = true;
    }
}

NavigationWorld* NavMeshAgent::navigation() const {
    if (!navigation_) navigation_ = world().system<NavigationWorld>();
    return navigation_;
}

Vec3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

// --- placing and planning ------------------------------------------------------

// Finds the agent's polygon on the current mesh: at first, after a rebuild, or after
// something else moved its transform. Snaps the transform onto the surface.
bool NavMeshAgent::place() {
    NavigationWorld* nav = navigation();
    if (!nav) return false;
    NavMesh* mesh = nav->mesh();
    if (!mesh) {
        poly_ = 0;
        nav->reportNoMesh();
        return false;
    }
    if (poly_ && meshGeneration_ == nav->meshGeneration() && !movedByOthers()) return true;
    const Vec3 at = transform().position();
    meshGeneration_ = nav->meshGeneration();
    poly_ = mesh->nearest(at - vec::up * baseOffset_, nav->agentSearchBox(), position_);
    if (!poly_) {
        halt();
        return false;
    }
    writePosition();
    if (hasPath_) replan();
    return true;
}

bool NavMeshAgent::setDestination(Vec3 target) {
    enlist();
    if (!place()) return false;
    NavigationWorld& nav = *navigation();
    Vec3 end = target;
    const PolyRef endPoly = nav.destinationPolygon(target, end);
    if (!endPoly) return false;
    destination_ = target;
    hasDestination_ = true;
    return planTo(endPoly, end);
}

bool NavMeshAgent::replan() {
    hasPath_ = false;
    return setDestination(destination_);
}

bool NavMeshAgent::planTo(PolyRef endPoly, Vec3 end) {
    NavMesh& mesh = *navigation()->mesh();
    // A destination that moved within the corridor's last polygon keeps the corridor:
    // chasers set a new one every frame.
    const bool sameEnd = hasPath_ && !partial_ && corridorCount_ > 0 && corridor_[corridorCount_ - 1] == endPoly;
    if (!sameEnd) {
        corridor_.resize(NavigationWorld::kMaxCorridor);
        const PathSearch found =
            mesh.findPath(poly_, endPoly, position_, end, corridor_.data(), NavigationWorld::kMaxCorridor);
        if (found.count == 0) {
            resetPath();
            return false;
        }
        corridorCount_ = found.count;
        partial_ = found.partial;
        truncated_ = found.truncated;
    }
    pathEnd_ = partial_ ? mesh.closestPoint(corridor_[corridorCount_ - 1], end) : end;
    hasPath_ = true;
    refreshCorners();
    return true;
}

// String-pulls the corridor from where the agent stands, and sums the path behind each corner.
void NavMeshAgent::refreshCorners() {
    NavigationWorld& nav = *navigation();
    Vec3* found = nav.cornerScratch();
    int count = nav.mesh()->straightPath(position_, pathEnd_, corridor_.data(), corridorCount_, found,
                                         NavigationWorld::kMaxCorners);
    if (count == 0) found[count++] = pathEnd_;
    corners_.reserve(NavigationWorld::kMaxCorners);
    toEnd_.reserve(NavigationWorld::kMaxCorners);
    corners_.clear();
    Vec3 previous = position_;
    for (int i = 0; i < count; ++i) {
        if (apart(found[i], previous) <= kReached) continue;
        corners_.push_back(found[i]);
        previous = found[i];
    }
    toEnd_.resize(corners_.size());
    for (std::size_t i = corners_.size(); i-- > 0;)
        toEnd_[i] = i + 1 < corners_.size() ? toEnd_[i + 1] + apart(corners_[i], corners_[i + 1]) : 0;
    nextCorner_ = 0;
    cornersStale_ = false;
}

void NavMeshAgent::resetPath() {
    hasPath_ = false;
    settled_ = false;
    corridorCount_ = 0;
    corners_.clear();
    toEnd_.clear();
    nextCorner_ = 0;
    halt();
}

bool NavMeshAgent::warp(Vec3 position) {
    NavigationWorld* nav = navigation();
    if (!nav) return false;
    if (!nav->mesh()) {
        nav->reportNoMesh();
        return false;
    }
    Vec3 onMesh;
    const PolyRef poly = nav->mesh()->nearest(position - vec::up * baseOffset_, nav->agentSearchBox(), onMesh);
    if (!poly) return false;
    poly_ = poly;
    meshGeneration_ = nav->meshGeneration();
    position_ = onMesh;
    settled_ = false;
    halt();
    writePosition();
    if (hasPath_) replan();
    return true;
}

bool NavMeshAgent::isOnNavMesh() const {
    NavigationWorld* nav = navigation();
    if (!nav || !nav->mesh()) return false;
    if (poly_ && meshGeneration_ == nav->meshGeneration() && !movedByOthers()) return true;
    Vec3 ignored;
    return nav->mesh()->nearest(transform().position() - vec::up * baseOffset_, nav->agentSearchBox(), ignored) != 0;
}

// --- moving ------------------------------------------------------------------------

void NavMeshAgent::step(float dt) {
    if (!place() || !hasPath_) return halt();
    if (cornersStale_) refreshCorners();
    const float stopAt = autoBraking_ ? stoppingDistance_ : 0;
    float toStop = remainingDistance() - stopAt;
    // A corridor cut short by its buffer is extended once its end is reached.
    if (toStop <= kReached && truncated_ && replan()) toStop = remainingDistance() - stopAt;
    if (toStop <= kReached) return halt();
    if (settled_ && toStop <= settledToStop_ + radius_) return halt();
    settled_ = false;
    speedNow_ = moveTowards(speedNow_, brakingSpeed(toStop, dt), acceleration_ * dt);
    const Vec3 heading = walk(std::min(speedNow_ * dt, toStop));
    velocity_ = heading * speedNow_;
    if (remainingDistance() - stopAt <= kReached) halt();
    // The walk and the turn reach the transform, and are read back, together.
    const bool turned = turn(dt);
    writePosition();
    if (turned) turnedTo_ = transform().rotation();
}

// The speed to aim for: the full speed, or, braking, the speed from which slowing by
// acceleration * dt each frame comes to rest at the stopping point. Frame by frame that
// takes v^2 / 2a plus half a frame's travel, so v = -h + sqrt(h^2 + 2ad) with h = a dt / 2.
float NavMeshAgent::brakingSpeed(float toStop, float dt) const {
    if (isStopped_) return 0;
    if (!autoBraking_) return speed_;
    const float h = acceleration_ * dt / 2;
    return std::min(speed_, std::sqrt(h * h + 2 * acceleration_ * toStop) - h);
}

// Walks `length` along the corners, through as many as it reaches; returns the
// direction of the last stretch walked. The transform follows when the step writes it.
Vec3 NavMeshAgent::walk(float length) {
    Vec3 heading = normalized(velocity_);
    while (length > 0 && nextCorner_ < corners_.size()) {
        const Vec3 corner = corners_[nextCorner_];
        const float gap = apart(position_, corner);
        if (gap > kReached) heading = (corner - position_) / gap;
        const bool reaches = length >= gap;
        if (!slideTo(reaches ? corner : position_ + heading * length)) {
            cornersStale_ = true;  // held back by the mesh's edge: pull the string again next frame
            break;
        }
        length = reaches ? length - gap : 0;
        if (reaches) ++nextCorner_;
    }
    return heading;
}

// Moves toward `goal` held on the mesh; false when the mesh's edge stopped it short.
bool NavMeshAgent::slideTo(Vec3 goal) {
    Vec3 reached;
    if (!moveOver(goal, reached)) return false;
    const float dx = reached.x - goal.x, dz = reached.z - goal.z;
    return dx * dx + dz * dz <= kReached * kReached;
}

// Moves toward `goal` over the surface, keeping the corridor; false when Detour could
// not move it at all. A goal over the agent's own polygon, where most moves end, needs
// only the surface's height there.
bool NavMeshAgent::moveOver(Vec3 goal, Vec3& reached) {
    NavigationWorld& nav = *navigation();
    const NavMesh& mesh = *nav.mesh();
    reached = goal;
    Vec3 onSurface;
    const bool within = std::isfinite(position_.x) && std::isfinite(position_.y) && std::isfinite(position_.z) &&
                        mesh.surfaceWithin(poly_, goal, onSurface);
    const PolyRef stay = poly_;
    const PolyRef* visited = &stay;
    int count = 1;
    if (!within) {
        count = mesh.moveAlongSurface(poly_, position_, goal, reached, nav.visitedScratch(),
                                      NavigationWorld::kMaxVisited);
        if (count == 0) return false;
        visited = nav.visitedScratch();
    }
    if (hasPath_)
        followCorridor(visited, count);
    else
        poly_ = visited[count - 1];
    position_ = within ? onSurface : mesh.closestPoint(poly_, reached);
    return true;
}

// Keeps the corridor starting at the agent's polygon: the polygons walked through
// replace its start, up to the furthest corridor polygon among them. A corridor never
// holds a polygon twice (a path search visits each once, and this merge keeps it so),
// nor does a walk's list, so the scan starts at the agent's end, where the walk
// usually stays, and stops once every polygon walked through has been found.
void NavMeshAgent::followCorridor(const PolyRef* visited, int count) {
    int shared = -1, at = -1, found = 0;
    for (int i = 0; i < corridorCount_ && found < count; ++i)
        for (int j = 0; j < count; ++j)
            if (corridor_[i] == visited[j]) {
                shared = i, at = j;
                ++found;
                break;
            }
    poly_ = visited[count - 1];
    if (shared < 0) {
        cornersStale_ = true;  // off the corridor altogether: plan afresh next frame
        replan();
        return;
    }
    // Visited polygons beyond the shared one lead back to it: they go first, latest first.
    const int detour = count - 1 - at;
    const int kept = std::min(corridorCount_ - shared, NavigationWorld::kMaxCorridor - detour);
    if (detour != shared) {
        auto from = corridor_.begin() + shared;
        if (detour < shared)
            std::copy(from, from + kept, corridor_.begin() + detour);
        else
            std::copy_backward(from, from + kept, corridor_.begin() + detour + kept);
    }
    for (int k = 0; k < detour; ++k) corridor_[k] = visited[count - 1 - k];
    corridorCount_ = detour + kept;
    if (detour > 0) cornersStale_ = true;
}

// A push against the way it walks, with its stopping point already within a few
// radii, means the spot is taken: the agent stops there instead of pressing on.
void NavMeshAgent::settle(Vec3 offset) {
    if (settled_ || !hasPath_ || offset.x * velocity_.x + offset.z * velocity_.z >= 0) return;
    const float toStop = remainingDistance() - (autoBraking_ ? stoppingDistance_ : 0);
    if (toStop > kSettleReach * radius_) return;
    settled_ = true;
    settledToStop_ = toStop;
}

void NavMeshAgent::shove(Vec3 offset, bool touching) {
    if (!touching) settled_ = false;
    if (offset.x * offset.x + offset.z * offset.z <= kReached * kReached) return;
    settle(offset);
    Vec3 reached;
    if (moveOver(position_ + offset, reached)) writePosition();
}

bool NavMeshAgent::turn(float dt) {
    if (velocity_.x * velocity_.x + velocity_.z * velocity_.z < 1e-8f) return false;
    const float wanted = wantedHeading();
    const float maxDelta = angularSpeed_ * dt;
    const float before = facing_;
    if (facesWithin(wanted, maxDelta)) {
        facing_ = wanted;  // what the turn from the transform's own facing gives
        // Walking straight on: the transform holds this very turn already, and writing it
        // again would store the same rotation (with a parent it might not: the parent may
        // have turned).
        if (sameBits(facing_, before) && !transform().parent()) return true;
    } else {
        const Vec3 facing = transform().forward();
        const float current = glm::degrees(std::atan2(facing.x, facing.z));
        facing_ = moveTowardsAngle(current, wanted, maxDelta);
    }
    transform().setRotation(heading(facing_));
    return true;
}

// The heading of the velocity in degrees, kept while the velocity keeps its direction bits.
float NavMeshAgent::wantedHeading() {
    if (!sameBits(velocity_.x, headingOf_.x) || !sameBits(velocity_.z, headingOf_.y)) {
        headingOf_ = {velocity_.x, velocity_.z};
        wantedHeading_ = glm::degrees(std::atan2(velocity_.x, velocity_.z));
    }
    return wantedHeading_;
}

// Whether the transform, still turned as this agent left it, faces within a frame's
// turn of `wanted`, so that turning ends exactly on it. The margin covers the rounding
// between the heading last turned to and the one read back from the rotation.
bool NavMeshAgent::facesWithin(float wanted, float maxDelta) const {
    constexpr float kMargin = 1e-2f;
    if (!(std::abs(facing_) <= 360) || transform().rotation() != turnedTo_) return false;
    float d = wanted - facing_;
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::abs(d) < std::min(maxDelta - kMargin, 179.0f);
}

void NavMeshAgent::halt() {
    speedNow_ = 0;
    velocity_ = vec::zero;
}

void NavMeshAgent::writePosition() {
    transform().setPosition(position_ + vec::up * baseOffset_);
    written_ = transform().position();
    writtenStamp_ = transform().changeStamp();
}

// Whether something else moved the transform since the agent wrote it: an unchanged
// stamp answers without reading the pose back.
bool NavMeshAgent::movedByOthers() const {
    return transform().changeStamp() != writtenStamp_ && !(apart(transform().position(), written_) <= kReached);
}

}  // namespace dm
