// The physics system: simulates the live rigid bodies and colliders one fixed step
// at a time, reports contacts to components, and answers ray, cast and overlap queries.
#pragma once

#include "platform/core/world.hpp"
#include "platform/physics/collision.hpp"

#include <limits>
#include <memory>
#include <vector>

namespace dm {

class Collider;
class Rigidbody;
namespace detail {
struct BodyRecord;
struct ColliderRecord;
}  // namespace detail

// Layer masks: bit i stands for layer i.
inline constexpr int kAllLayers = -1;
// What queries test by default: everything but the ignore-raycast layer. A mask that
// has the bit of layer 2 set (kAllLayers among them) tests that layer too.
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

// Whether queries report trigger colliders; by default they do.
enum class QueryTriggers { Collide, Ignore };

// The pointers stay valid until the end of the frame (removals run there).
struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
};

// Each fixed step: (1) colliders and bodies whose transforms changed since the last
// step are moved there (a dynamic body is teleported, keeping its velocity);
// (2) one simulation step of exactly dt; (3) dynamic bodies write their poses back
// to their transforms; (4) contact callbacks, from the touching pairs compared with
// the previous step's.
//
// A kinematic body moved by code is teleported too: it pushes what it moves into but
// carries nothing along by friction, so a body meant to ride it is parented under it
// (its world pose is what counts). Bodies slower than 0.1 units (and radians) per
// second for 2 s sleep; forces, set velocities, teleports and static geometry moved
// by code wake them, and their contacts go on being reported while they sleep.
//
// Contacts: two colliders touch from 2 cm apart (the simulation's contact distance),
// so a landing enters in the step of the impact and relativeVelocity is the impact
// speed. Collision enter/stay/exit between solid colliders when at least one
// side has a non-kinematic body; trigger enter/stay/exit when one collider is a
// trigger and either side has a body of any kind. Each side is told, with the other
// side as argument, through every enabled component of the collider's object that
// overrides the callback and, when the body sits on another object (a compound),
// through those of the body's object too. A collider switched off, deactivated or
// removed (at the end of the frame) ends its pairs there and then: the exits are
// delivered while both sides still exist. A body removed leaves its colliders
// static, and pairs that no longer report end at the next step. A body's solid
// colliders collide by the layer of the body's object; queries use each collider's
// own layer.
//
// Queries see the poses of the last step, plus colliders added since; a ray or a
// cast that starts inside a collider does not report that collider. An unlimited
// distance is taken as 100 km.
class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixedStep(float dt) override;

    // The nearest hit along the ray.
    bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kUnlimited,
                 int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // One hit per collider (its nearest), nearest first.
    std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kUnlimited,
                                       int layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    // Whether anything lies on the segment; `hit`, when given, gets the nearest.
    // Without `hit` the test stops at the first thing in the way.
    bool linecast(Vec3 from, Vec3 to, RaycastHit* hit = nullptr, int layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::Collide);
    // A sphere swept along the ray; `distance` is how far its centre travelled.
    bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kUnlimited,
                    int layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Collide);
    // Every collider touching the sphere, once each.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, int layerMask = kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);

    // Moves colliders and bodies to their transforms now instead of at the next step.
    void syncTransforms();

    int bodyCount() const;
    int colliderCount() const;

private:
    friend class Collider;
    friend class Rigidbody;
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void bodyChanged(Rigidbody& body);
    Vec3 velocityOf(const Rigidbody& body) const;
    void setVelocityOf(Rigidbody& body, Vec3 v);
    Vec3 angularVelocityOf(const Rigidbody& body) const;
    void setAngularVelocityOf(Rigidbody& body, Vec3 w);
    Vec3 centerOfMassOf(const Rigidbody& body) const;
    bool sleeping(const Rigidbody& body) const;
    void wake(Rigidbody& body);

    bool anyHit(Vec3 from, Vec3 to, int layerMask, QueryTriggers triggers);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace dm
