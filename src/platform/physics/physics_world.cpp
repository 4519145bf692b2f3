// The physics world on Bullet: a Bullet object for every live collider (the solid
// colliders of a body share its shape), kept in step with the transforms, and the
// touching pairs compared from step to step for the contact callbacks.
#include "platform/physics/physics_world.hpp"

#include "platform/core/recycler.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/physics/broadphase_ray.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sweep_broadphase.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <deque>
#include <iterator>
#include <numbers>

namespace dm {

namespace {

constexpr float kFarAway = 1e5f;       // where an unlimited query stops
constexpr float kMinHalfExtent = 0.005f;  // thinner boxes and smaller spheres are thickened
// Bullet rounds a box's edges by its margin: small keeps queries near the true box.
constexpr float kBoxMargin = 0.01f;
constexpr float kSleepSpeed = 0.1f;    // below this (and as many radians/s) for 2 s, a body sleeps
// A solid pair that stops touching counts as separated only once its shapes are this
// far apart: a body pushing against or resting on another bounces off by a few
// centimetres from step to step, and for the game that is still one contact.
constexpr float kSeparationMargin = 0.1f;

btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 toVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat toQuat(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform frameOf(Vec3 p, Quat q) { return btTransform(toBt(q), toBt(p)); }
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) { return (std::uint64_t{a} << 32) | b; }
const btVector3 kZero(0, 0, 0);

// Bullet's own blocks (bodies, shapes, broadphase nodes) come from the recycler, so
// that a shot's body takes what the last shot's left. The header keeps the size and
// the step back to the block's start, since Bullet frees by pointer alone.
struct BlockHeader {
    std::size_t size;
    std::size_t offset;
};
constexpr std::size_t kHeader = 16;
static_assert(sizeof(BlockHeader) <= kHeader);

void* takeForBullet(std::size_t size, int alignment) {
    const std::size_t align = std::max<std::size_t>(static_cast<std::size_t>(alignment), kHeader);
    const std::size_t total = size + kHeader + (align - kHeader);
    auto* raw = static_cast<unsigned char*>(recycler::take(total));
    const auto at = reinterpret_cast<std::uintptr_t>(raw) + kHeader;
    unsigned char* block = raw + ((at + align - 1) / align * align - reinterpret_cast<std::uintptr_t>(raw));
    *reinterpret_cast<BlockHeader*>(block - kHeader) = {total, static_cast<std::size_t>(block - raw)};
    return block;
}

void giveFromBullet(void* block) {
    if (!block) return;
    auto* b = static_cast<unsigned char*>(block);
    const BlockHeader h = *reinterpret_cast<BlockHeader*>(b - kHeader);
    recycler::give(b - h.offset, h.size);
}

// Before main: every Bullet block of the program must be freed by the allocator that made it.
[[maybe_unused]] const bool kBulletRecycles = [] {
    btAlignedAllocSetCustomAligned(takeForBullet, giveFromBullet);
    return true;
}();

}  // namespace

namespace detail {

// What Bullet's user pointer leads to on every collision object: enough for filtering
// and for contacts without touching the components.
struct Proxy {
    BodyRecord* body = nullptr;          // the body this object moves with; null if static
    ColliderRecord* collider = nullptr;  // null on a body's own object: the child index tells
    int layer = 0;
    bool trigger = false;
    // Whether a component on this side has contact callbacks, as of these epochs.
    mutable std::uint64_t listenerEpoch = ~0ull;
    mutable std::uint64_t structureEpoch = ~0ull;
    mutable bool listens = false;
};

struct MeshData {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ColliderRecord {
    static void* operator new(std::size_t size) { return recycler::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { recycler::give(p, size); }
    std::uint32_t id = 0;  // never reused: contact pairs are keyed by it
    Collider* collider = nullptr;
    SceneObject* host = nullptr;  // the collider's object, read by every step
    Handle handle;
    std::size_t slot = 0;
    BodyRecord* owner = nullptr;
    Proxy proxy;
    std::unique_ptr<MeshData> mesh;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers stand alone
    Vec3 center{0, 0, 0};
    Vec3 scale{1, 1, 1};
    btTransform offset = btTransform::getIdentity();  // solid collider of a body: pose in the body's object frame
    float volume = 0;
    float innerRadius = 0;
    std::uint64_t stamp = 0;
    std::uint64_t ownerEpoch = 0;  // when `owner` was last found to be right
    std::uint32_t version = 0;
    std::uint32_t queryMark = 0;
    int childIndex = -1;
    bool trigger = false;
    bool pending = false;
    bool reported = false;
};

struct BodyRecord {
    static void* operator new(std::size_t size) { return recycler::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { recycler::give(p, size); }
    Rigidbody* body = nullptr;
    SceneObject* host = nullptr;  // the body's object, read by every step
    Handle handle;
    std::size_t slot = 0;
    Proxy proxy;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    RecycledVector<ColliderRecord*> children;  // solid colliders, in compound order
    RecycledVector<ColliderRecord*> triggers;  // trigger colliders riding along
    Vec3 centerOfMass{0, 0, 0};  // in the object's frame, world units
    Vec3 preVelocity{0, 0, 0};   // before the step, for the impact speed
    std::uint64_t stamp = 0;
    std::uint32_t tag = 0;  // for the pair filter; see filterGroupOf
    bool kinematic = false;
    bool direct = false;  // one collider at the centre of mass: its shape is the body's
    bool inWorld = false;
    bool dirty = false;
    bool pending = false;
    bool reported = false;
};

}  // namespace detail

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::MeshData;
using detail::Proxy;

namespace {

const Proxy* proxyOf(const btCollisionObject* o) {
    return o ? static_cast<const Proxy*>(o->getUserPointer()) : nullptr;
}
const Proxy* proxyOf(const btBroadphaseProxy* p) {
    return proxyOf(static_cast<const btCollisionObject*>(p->m_clientObject));
}

// The collider a contact or hit on this object belongs to; `index` is the child of a compound.
ColliderRecord* colliderOf(const Proxy& p, int index) {
    if (p.collider) return p.collider;
    if (!p.body) return nullptr;
    const auto& children = p.body->children;
    if (p.body->direct) return children.empty() ? nullptr : children.front();
    if (index < 0 || static_cast<std::size_t>(index) >= children.size()) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

// A component's transform without the call out of line: the step reads it for every body and collider.
Transform& poseOf(const Component& c) { return c.object().transform(); }

bool dynamicBody(const BodyRecord* b) { return b && !b->kinematic; }
Vec3 velocityOfOwner(const ColliderRecord& c) { return dynamicBody(c.owner) ? c.owner->preVelocity : Vec3(0); }

// A solid collider's own shape and where Bullet last placed it, inside its body's
// compound if it has one. False while it is not in the simulation.
bool placedShape(const ColliderRecord& c, const btCollisionShape*& shape, btTransform& frame) {
    if (c.object) {
        shape = c.shape.get();
        frame = c.object->getWorldTransform();
        return c.object->getBroadphaseHandle() != nullptr;
    }
    const BodyRecord* b = c.owner;
    if (!b || !b->rigid || !b->inWorld) return false;
    if (b->direct) {
        shape = c.shape.get();
        frame = b->rigid->getWorldTransform();
        return true;
    }
    if (c.childIndex < 0 || c.childIndex >= b->compound->getNumChildShapes()) return false;
    shape = b->compound->getChildShape(c.childIndex);
    frame = b->rigid->getWorldTransform() * b->compound->getChildTransform(c.childIndex);
    return true;
}

// The gap between two convex shapes (negative when they overlap); concave meshes
// answer "far", so a pair with one ends as soon as it stops touching.
float gapBetween(const ColliderRecord& a, const ColliderRecord& b) {
    const btCollisionShape* sa = nullptr;
    const btCollisionShape* sb = nullptr;
    btDiscreteCollisionDetectorInterface::ClosestPointInput in;
    if (!placedShape(a, sa, in.m_transformA) || !placedShape(b, sb, in.m_transformB)) return kFarAway;
    if (!sa->isConvex() || !sb->isConvex()) return kFarAway;
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(static_cast<const btConvexShape*>(sa), static_cast<const btConvexShape*>(sb), &simplex,
                          &depth);
    btPointCollector out;
    gjk.getClosestPoints(in, out, nullptr);
    return out.m_hasResult ? out.m_distance : kFarAway;
}

// An object on its way out (its own removal or an ancestor's is pending) takes part
// in no further contacts, though it stays until the frame ends.
bool leaving(const Collider& c) {
    if (c.removalPending()) return true;
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        if (o->removalPending()) return true;
    return false;
}

// What the pair filter asks of a side, kept in its broadphase proxy's filter group:
// the broadphase calls the filter for every overlap it finds, and the proxies are
// what it is already looking at, where the records are several loads away. Bit 0 is
// always set and the masks stay -1, so Bullet's own group tests (in its continuous
// sweeps) pass every pair, as they did with the group -1. Kept current wherever a
// side's layer, body or kinematic flag changes.
namespace filter_bits {
constexpr int kSet = 1;
constexpr int kLayerShift = 1;  // bits 1-5
constexpr int kHasBody = 1 << 6;
constexpr int kDynamic = 1 << 7;
constexpr int kTrigger = 1 << 8;
constexpr int kTagShift = 9;  // bits 9-30: the body's tag; equal tags are told apart by pointer
constexpr std::uint32_t kTagMask = (1u << 22) - 1;
int layerOf(int group) { return (group >> kLayerShift) & (kLayerCount - 1); }
int tagOf(int group) { return group >> kTagShift; }
}  // namespace filter_bits
static_assert(kLayerCount == 32);
static_assert(filter_bits::kDynamic == detail::SweepBroadphase::kMaybeDynamic);
static_assert(filter_bits::kHasBody == detail::SweepBroadphase::kOfABody);

int filterGroupOf(const Proxy& p) {
    using namespace filter_bits;
    int group = kSet | (p.layer << kLayerShift);
    if (p.trigger) group |= kTrigger;
    if (p.body) {
        group |= kHasBody | static_cast<int>((p.body->tag & kTagMask) << kTagShift);
        if (!p.body->kinematic) group |= kDynamic;
    }
    return group;
}

// Which pairs Bullet tests at all: the layer matrix, and only pairs that can report
// (static against static, or kinematic against static, never can).
class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const Settings& s) : matrix_(s.collisionMatrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const int ga = a->m_collisionFilterGroup, gb = b->m_collisionFilterGroup;
        if (ga >= 0 && gb >= 0) {
            // The debug build checks the groups against the records they stand for.
            assert(wanted(ga, gb, a, b) == wantedByRecords(a, b));
            return wanted(ga, gb, a, b);
        }
        return wantedByRecords(a, b);
    }

private:
    // The same rule as below, read from the filter groups.
    bool wanted(int ga, int gb, const btBroadphaseProxy* a, const btBroadphaseProxy* b) const {
        using namespace filter_bits;
        const int both = ga & gb, either = ga | gb;
        if (!(either & kHasBody)) return false;
        if ((both & kHasBody) && tagOf(ga) == tagOf(gb) && proxyOf(a)->body == proxyOf(b)->body) return false;
        if (!((matrix_[static_cast<std::size_t>(layerOf(ga))] >> layerOf(gb)) & 1u)) return false;
        if (either & kTrigger) return true;
        return (either & kDynamic) != 0;
    }
    bool wantedByRecords(const btBroadphaseProxy* a, const btBroadphaseProxy* b) const {
        const Proxy* pa = proxyOf(a);
        const Proxy* pb = proxyOf(b);
        return !pa || !pb || wanted(*pa, *pb);
    }
    bool wanted(const Proxy& a, const Proxy& b) const {
        if (!a.body && !b.body) return false;
        if (a.body == b.body) return false;
        if (!((matrix_[static_cast<std::size_t>(a.layer)] >> b.layer) & 1u)) return false;
        if (a.trigger || b.trigger) return true;
        return dynamicBody(a.body) || dynamicBody(b.body);
    }
    std::array<std::uint32_t, kLayerCount> matrix_;
};

struct QueryFilter {
    std::uint32_t mask;
    bool triggers;
    bool accepts(const ColliderRecord& c) const {
        return ((mask >> c.collider->object().layer()) & 1u) && (triggers || !c.trigger);
    }
    // A body's own object holds several colliders: those are sorted out per hit, and
    // the body is not tested at all when none of them could be.
    bool mayHit(const btBroadphaseProxy* p) const;
};

bool QueryFilter::mayHit(const btBroadphaseProxy* p) const {
    const Proxy* proxy = proxyOf(p);
    if (!proxy) return false;
    if (proxy->collider) return accepts(*proxy->collider);
    return proxy->body && std::any_of(proxy->body->children.begin(), proxy->body->children.end(),
                                      [this](const ColliderRecord* c) { return accepts(*c); });
}

QueryFilter filterFor(int layerMask, QueryTriggers triggers) {
    return {static_cast<std::uint32_t>(layerMask), triggers == QueryTriggers::Collide};
}

ColliderRecord* hitCollider(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    const Proxy* p = proxyOf(o);
    return p ? colliderOf(*p, info ? info->m_triangleIndex : -1) : nullptr;
}

btVector3 worldNormal(const btCollisionObject* o, const btVector3& n, bool inWorldSpace) {
    return inWorldSpace ? n : o->getWorldTransform().getBasis() * n;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    explicit ClosestRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorldSpace) override {
        ColliderRecord* c = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || !filter.accepts(*c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorldSpace);
        return m_closestHitFraction;
    }
    QueryFilter filter;
    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};
};

// Whether anything is hit at all: stops at the first hit it accepts, which ends
// Bullet's walk (it tests no further object once the fraction is 0).
struct AnyRay : btCollisionWorld::RayResultCallback {
    explicit AnyRay(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return !found && filter.mayHit(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        ColliderRecord* c = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (!c || !filter.accepts(*c) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        found = true;
        m_closestHitFraction = 0;
        return 0;
    }
    QueryFilter filter;
    bool found = false;
};

struct RawHit {
    ColliderRecord* collider;
    float fraction;
    btVector3 normal;
};

struct AllRays : btCollisionWorld::RayResultCallback {
    AllRays(QueryFilter f, std::vector<RawHit>& out) : filter(f), hits(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorldSpace) override {
        ColliderRecord* c = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
        if (c && filter.accepts(*c))
            hits.push_back({c, r.m_hitFraction, worldNormal(r.m_collisionObject, r.m_hitNormalLocal, inWorldSpace)});
        return m_closestHitFraction;
    }
    QueryFilter filter;
    std::vector<RawHit>& hits;
};

struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    explicit ClosestSweep(QueryFilter f) : filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    // A hit at fraction 0 is a collider the sphere starts in: not in its way.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorldSpace) override {
        ColliderRecord* c = hitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!c || !filter.accepts(*c) || r.m_hitFraction <= 0 || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        normal = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, inWorldSpace);
        point = r.m_hitPointLocal;
        return m_closestHitFraction;
    }
    QueryFilter filter;
    ColliderRecord* best = nullptr;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
    Overlaps(QueryFilter f, const btCollisionObject& q, std::uint32_t m, std::vector<ColliderRecord*>& out)
        : filter(f), query(&q), mark(m), found(out) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.mayHit(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (cp.getDistance() > 0) return 0;
        const bool queryFirst = a->getCollisionObject() == query;
        const Proxy* p = proxyOf(queryFirst ? b->getCollisionObject() : a->getCollisionObject());
        ColliderRecord* c = p ? colliderOf(*p, queryFirst ? indexB : indexA) : nullptr;
        if (c && c->queryMark != mark && filter.accepts(*c)) {
            c->queryMark = mark;
            found.push_back(c);
        }
        return 0;
    }
    QueryFilter filter;
    const btCollisionObject* query;
    std::uint32_t mark;
    std::vector<ColliderRecord*>& found;
};

// Wakes the sleeping bodies in a box: static geometry that moves does not wake them itself.
// (Awake ones start their count to sleep again.) The filter group tells most of what is
// in the box apart without a look at the object.
struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
        if (const int group = p->m_collisionFilterGroup; group >= 0 && !(group & filter_bits::kDynamic)) {
            assert(!dynamicBody(p));
            return true;
        }
        if (btRigidBody* body = dynamicBody(p)) body->activate(true);
        return true;
    }
    static btRigidBody* dynamicBody(const btBroadphaseProxy* p) {
        auto* body = btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject));
        return body && !body->isStaticOrKinematicObject() ? body : nullptr;
    }
};

// Contacts of a pair within one step; the normal points from b towards a.
struct PointEntry {
    std::uint64_t key;
    ColliderRecord* a;
    ColliderRecord* b;
    ContactPoint point;
};

// A touching pair, by collider ids with idA < idB.
struct Touch {
    std::uint64_t key = 0;
    std::uint32_t idA = 0, idB = 0;
    Handle a, b;
    Vec3 relativeVelocity{0, 0, 0};  // b's velocity minus a's
    std::uint32_t firstContact = 0, contactCount = 0;
    bool trigger = false;
    bool announced = false;  // its enter was delivered
};

enum class Phase { Enter, Stay, Exit };

struct Event {
    Phase phase;
    Touch touch;
};

struct Side {
    Collider* collider;
    Rigidbody* body;
};

// Pairs hold the handles of colliders only, and a live handle names what it was made for.
Collider* colliderAt(Handle h) {
    void* p = gHandles.resolve(h);
    return p ? static_cast<Collider*>(static_cast<Component*>(p)) : nullptr;
}

bool listens(Handle object, std::uint32_t bit) {
    auto* o = static_cast<SceneObject*>(gHandles.resolve(object));
    if (!o) return false;
    return std::any_of(o->components().begin(), o->components().end(),
                       [bit](const auto& c) { return (c->phases() & bit) != 0; });
}

template <class R>
void eraseSlot(std::vector<std::unique_ptr<R>>& records, std::size_t slot) {
    if (slot + 1 != records.size()) {
        std::swap(records[slot], records.back());
        records[slot]->slot = slot;
    }
    records.pop_back();
}

// Inertia of a shape about its own frame; concave meshes count as their bounding box.
btVector3 shapeInertia(const btCollisionShape& shape, float mass) {
    btVector3 inertia(0, 0, 0);
    if (shape.isConvex()) {
        shape.calculateLocalInertia(mass, inertia);
        return inertia;
    }
    btVector3 lo, hi;
    shape.getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 e = hi - lo;
    return btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(), e.x() * e.x() + e.y() * e.y()) *
           (mass / 12);
}

float weightOf(const ColliderRecord& c) { return c.volume > 0 ? c.volume : 1e-6f; }

}  // namespace

struct PhysicsWorld::Impl {
    Impl(World& w, PhysicsWorld& o) : world(w), owner(o), gravity(w.settings().gravity), filter(w.settings()) {
        dynamics.setGravity(toBt(gravity));
        broadphase.setLayerMatrix(w.settings().collisionMatrix);
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        broadphase.setBodilessPairsRefused(true);  // the filter's first rule
        // Static geometry keeps its box until it moves; active objects are updated each step.
        dynamics.setForceUpdateAllAabbs(false);
    }
    ~Impl();

    World& world;
    PhysicsWorld& owner;
    Vec3 gravity;
    PairFilter filter;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    detail::SweepBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<ColliderRecord*> pendingColliders;
    std::vector<BodyRecord*> pendingBodies;
    std::vector<BodyRecord*> dirtyBodies;
    std::uint32_t nextId = 1;
    std::uint32_t nextBodyTag = 1;
    std::uint32_t queryMark = 0;
    std::uint64_t bodyEpoch = 0;  // rises when a body is added or removed

    // Contact reporting, reused every step.
    std::vector<PointEntry> points;
    std::uint64_t structureEpoch = 0;  // rises when a collider joins or leaves Bullet
    // The epochs at which no collider's or body's object had a contact listener.
    std::uint64_t quietListenerEpoch = ~0ull, quietStructureEpoch = ~0ull;
    bool listenedTo = false;  // once some side has listened, every step reads the manifolds
    std::vector<Touch> touching, fresh, merged;
    std::vector<ContactPoint> contacts, freshContacts;
    std::vector<Event> events;
    std::deque<Collision> collisions;  // one per callback depth: a callback may end other pairs
    std::size_t depth = 0;
    std::vector<RawHit> rawHits;
    std::vector<const btDbvtNode*> rayStack;
    std::vector<Touch> spareEnded;
    // Boxes statics swept in this sync (where they were and where they are), and the bodies
    // waking could still change; see wakeAroundMoved.
    std::vector<btDbvtVolume> movedBoxes;
    std::vector<btRigidBody*> drowsy;

    // --- registration ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void adoptColliders(const SceneObject& o);
    void leaveBody(ColliderRecord& c);
    void markPending(ColliderRecord& c);
    void markDirty(BodyRecord& b);
    void reportBadValues(const Component& c, std::string_view kind, bool& reported);

    // --- building ---
    void flush();
    void createBody(BodyRecord& b);
    void attach(ColliderRecord& c);
    void detach(ColliderRecord& c);
    void addStandalone(ColliderRecord& c);
    void rebuildBody(BodyRecord& b);
    void layOutCompound(BodyRecord& b);
    void applySettings(BodyRecord& b);
    void applyMass(BodyRecord& b);
    void applySurface(BodyRecord& b);
    void refreshProxies(BodyRecord& b);
    void writeFilterGroups(BodyRecord& b);
    void writeFilterGroup(btCollisionObject& o, const Proxy& p);
    BodyRecord* findOwner(const Collider& c) const;
    // Rises whenever the body a collider belongs to may have changed: a body came or went,
    // or an object moved to another parent.
    std::uint64_t ownerEpoch() const { return bodyEpoch + world.hierarchyEpoch(); }
    bool ownerChanged(ColliderRecord& c);
    std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, ColliderRecord& c);
    std::unique_ptr<btCollisionShape> makeMesh(const ColliderShape& s, ColliderRecord& c);
    btVector3 inertiaOf(const BodyRecord& b, float mass) const;

    // --- the step ---
    void syncPoses();
    void syncBody(BodyRecord& b);
    void syncCollider(ColliderRecord& c);
    void placeBody(BodyRecord& b);
    void placeStandalone(ColliderRecord& c);
    void wakeAroundMoved();
    void applyVelocities(float dt);
    void writeBack();
    btTransform colliderFrame(const ColliderRecord& c) const;
    btTransform bodyFrame(const BodyRecord& b) const;

    // --- contacts ---
    void reportContacts();
    void gatherPoints();
    bool sideListens(const Proxy& p);
    bool nobodyListens();
    void buildFresh();
    void buildEvents();
    void deliver(const Event& e);
    void endPairsOf(std::uint32_t id, Side me);
    void tell(Phase phase, const Touch& t, Side me, Side other, bool meIsA);
    const Collision& collisionFor(Phase phase, const Touch& t, Side other, bool meIsA);
    template <class Call>
    void callComponents(Handle object, std::uint32_t bit, const Touch& t, Phase phase, Call&& call);
    bool pairLive(const Touch& t, Phase phase) const;
    bool stillClose(const Touch& t) const;
    void markAnnounced(std::uint64_t key);
    static bool registered(const Collider& c, std::uint32_t id) { return c.record_ && c.record_->id == id; }
    static Side sideOf(Collider& c) {
        return {&c, c.record_ ? (c.record_->owner ? c.record_->owner->body : nullptr) : c.attachedRigidbody()};
    }

    // --- queries ---
    void rayTest(Vec3 from, Vec3 to, btCollisionWorld::RayResultCallback& callback) {
        detail::walkRay(broadphase, toBt(from), toBt(to), callback, rayStack);
    }
    RaycastHit hitOf(const ColliderRecord& c, Vec3 point, Vec3 normal, float distance) const;
};

// The world removes its objects first and without callbacks; components still
// alive (a system removed early) are let go so they do not call back.
PhysicsWorld::Impl::~Impl() {
    for (auto& c : colliders) {
        if (c->object) dynamics.removeCollisionObject(c->object.get());
        if (!gHandles.resolve(c->handle)) continue;
        c->collider->record_ = nullptr;
        c->collider->physics_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->inWorld) dynamics.removeRigidBody(b->rigid.get());
        if (!gHandles.resolve(b->handle)) continue;
        b->body->record_ = nullptr;
        b->body->physics_ = nullptr;
    }
}

// --- registration ------------------------------------------------------------------

// Building waits for the next step or query, so that a body and its colliders,
// enabled in any order, are put together once.
void PhysicsWorld::Impl::addCollider(Collider& c) {
    auto rec = std::make_unique<ColliderRecord>();
    rec->id = nextId++;
    rec->collider = &c;
    rec->host = &c.object();
    rec->handle = c.handle();
    rec->slot = colliders.size();
    rec->proxy.collider = rec.get();
    c.physics_ = &owner;
    c.record_ = rec.get();
    markPending(*rec);
    colliders.push_back(std::move(rec));
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    ColliderRecord* rec = c.record_;
    if (!rec) return;
    Side me{&c, rec->owner ? rec->owner->body : nullptr};
    const std::uint32_t id = rec->id;
    detach(*rec);
    if (rec->pending) std::erase(pendingColliders, rec);
    c.record_ = nullptr;
    c.physics_ = nullptr;
    eraseSlot(colliders, rec->slot);
    endPairsOf(id, me);
}

void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    auto rec = std::make_unique<BodyRecord>();
    rec->body = &rb;
    rec->host = &rb.object();
    rec->handle = rb.handle();
    rec->slot = bodies.size();
    rec->proxy.body = rec.get();
    rec->tag = nextBodyTag++;
    rec->pending = true;
    pendingBodies.push_back(rec.get());
    rb.physics_ = &owner;
    rb.record_ = rec.get();
    ++bodyEpoch;
    bodies.push_back(std::move(rec));
    adoptColliders(rb.object());
}

// The colliders below a new body may now be its own.
void PhysicsWorld::Impl::adoptColliders(const SceneObject& o) {
    for (const auto& comp : o.components())
        if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->record_) markPending(*c->record_);
    for (const auto& child : o.children()) adoptColliders(*child);
}

// Its colliders stay, rebuilt as static or as part of a body further up.
void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    if (b->inWorld) {
        rb.velocity_ = toVec(b->rigid->getLinearVelocity());
        rb.angularVelocity_ = toVec(b->rigid->getAngularVelocity());
        dynamics.removeRigidBody(b->rigid.get());
        b->inWorld = false;
    }
    // In their order, as before; detaching takes each out of its list.
    while (!b->children.empty()) leaveBody(*b->children.front());
    while (!b->triggers.empty()) leaveBody(*b->triggers.front());
    if (b->pending) std::erase(pendingBodies, b);
    if (b->dirty) std::erase(dirtyBodies, b);
    rb.record_ = nullptr;
    rb.physics_ = nullptr;
    ++bodyEpoch;
    eraseSlot(bodies, b->slot);
}

void PhysicsWorld::Impl::leaveBody(ColliderRecord& c) {
    detach(c);
    markPending(c);
}

void PhysicsWorld::Impl::markPending(ColliderRecord& c) {
    if (c.pending) return;
    c.pending = true;
    pendingColliders.push_back(&c);
}

void PhysicsWorld::Impl::markDirty(BodyRecord& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.push_back(&b);
}

// Bad field values: said once per component, then simulated as sanitised.
void PhysicsWorld::Impl::reportBadValues(const Component& c, std::string_view kind, bool& reported) {
    if (reported) return;
    reported = true;
    std::string problem = c.validate();
    if (!problem.empty()) world.log("physics: " + std::string(kind) + " on '" + c.object().path() + "': " + problem);
}

// --- building ------------------------------------------------------------------------

void PhysicsWorld::Impl::flush() {
    if (pendingBodies.empty() && pendingColliders.empty() && dirtyBodies.empty()) return;
    for (BodyRecord* b : pendingBodies) createBody(*b);
    pendingBodies.clear();
    for (ColliderRecord* c : pendingColliders) {
        c->pending = false;
        detach(*c);
        attach(*c);
    }
    pendingColliders.clear();
    for (BodyRecord* b : dirtyBodies) {
        b->dirty = false;
        rebuildBody(*b);
    }
    dirtyBodies.clear();
}

void PhysicsWorld::Impl::createBody(BodyRecord& b) {
    b.pending = false;
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b.proxy);
    markDirty(b);
}

BodyRecord* PhysicsWorld::Impl::findOwner(const Collider& c) const {
    for (const SceneObject* o = &c.object(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->record_ && rb->physics_ == &owner)
                return rb->record_;
    return nullptr;
}

// A moved collider asks whether it still belongs to the same body; walking its
// objects' components for that every step is only needed after the answer could change.
bool PhysicsWorld::Impl::ownerChanged(ColliderRecord& c) {
    const std::uint64_t epoch = ownerEpoch();
    if (c.ownerEpoch == epoch) return false;
    if (findOwner(*c.collider) != c.owner) return true;
    c.ownerEpoch = epoch;
    return false;
}

void PhysicsWorld::Impl::attach(ColliderRecord& c) {
    ++structureEpoch;
    Collider& col = *c.collider;
    const Transform& t = col.transform();
    reportBadValues(col, "collider", c.reported);
    ColliderShape s = col.worldShape();
    c.trigger = col.isTrigger;
    c.version = col.shapeVersion_;
    c.stamp = t.changeStamp();
    c.scale = t.lossyScale();
    c.center = s.center;
    c.owner = findOwner(col);
    c.ownerEpoch = ownerEpoch();
    c.shape = makeShape(s, c);
    if (!c.shape) return;
    c.proxy = Proxy{c.owner, &c, col.object().layer(), c.trigger};
    if (c.owner && !c.trigger) {
        c.owner->children.push_back(&c);
        markDirty(*c.owner);
        return;
    }
    addStandalone(c);
}

// A static collider, or a trigger (riding along with its body, if it has one).
void PhysicsWorld::Impl::addStandalone(ColliderRecord& c) {
    c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setUserPointer(&c.proxy);
    o.setFriction(std::sqrt(std::max(c.collider->friction, 0.0f)));
    int flags = c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (c.owner) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o.forceActivationState(DISABLE_DEACTIVATION);
        c.owner->triggers.push_back(&c);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        o.forceActivationState(ISLAND_SLEEPING);
    }
    o.setCollisionFlags(flags);
    o.setWorldTransform(colliderFrame(c));
    dynamics.addCollisionObject(&o, filterGroupOf(c.proxy), -1);
    if (!c.owner) {
        Waker waker;
        broadphase.aabbTest(o.getBroadphaseHandle()->m_aabbMin, o.getBroadphaseHandle()->m_aabbMax, waker);
    }
}

// Takes the collider out of Bullet; the body it leaves is rebuilt before Bullet looks again.
void PhysicsWorld::Impl::detach(ColliderRecord& c) {
    ++structureEpoch;
    if (c.object) {
        dynamics.removeCollisionObject(c.object.get());
        c.object.reset();
        if (c.owner) std::erase(c.owner->triggers, &c);
    } else if (c.owner && c.shape) {
        BodyRecord& b = *c.owner;
        if (b.direct)
            b.rigid->setCollisionShape(b.compound.get());
        else
            b.compound->removeChildShape(c.shape.get());
        b.direct = false;
        std::erase(b.children, &c);
        markDirty(b);
    }
    c.shape.reset();
    c.mesh.reset();
    c.owner = nullptr;
    c.childIndex = -1;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(const ColliderShape& s, ColliderRecord& c) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 h = glm::max(s.halfExtents, Vec3(kMinHalfExtent));
            auto box = std::make_unique<btBoxShape>(toBt(h));
            c.innerRadius = std::min({h.x, h.y, h.z});
            box->setMargin(std::min(kBoxMargin, c.innerRadius * 0.5f));
            c.volume = 8 * h.x * h.y * h.z;
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            float r = std::max(s.radius, kMinHalfExtent);
            c.volume = 4.0f / 3.0f * pi * r * r * r;
            c.innerRadius = r;
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            float r = std::max(s.radius, kMinHalfExtent);
            float cylinder = std::max(s.height - 2 * r, 0.0f);
            c.volume = pi * r * r * cylinder + 4.0f / 3.0f * pi * r * r * r;
            c.innerRadius = r;
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ColliderShape::Kind::Mesh: return makeMesh(s, c);
    }
    return nullptr;
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeMesh(const ColliderShape& s, ColliderRecord& c) {
    auto mesh = std::make_unique<MeshData>();
    for (Vec3 v : s.vertices) mesh->vertices.insert(mesh->vertices.end(), {v.x, v.y, v.z});
    const std::vector<int>& tris = *s.triangles;
    const auto vertexCount = static_cast<int>(s.vertices.size());
    for (std::size_t t = 0; t + 3 <= tris.size(); t += 3) {
        auto inRange = [&](std::size_t k) { return tris[k] >= 0 && tris[k] < vertexCount; };
        if (inRange(t) && inRange(t + 1) && inRange(t + 2))
            mesh->indices.insert(mesh->indices.end(), {tris[t], tris[t + 1], tris[t + 2]});
    }
    if (mesh->indices.empty()) return nullptr;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = vertexCount;
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    mesh->array = std::make_unique<btTriangleIndexVertexArray>();
    mesh->array->addIndexedMesh(part, PHY_INTEGER);
    auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    c.volume = 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
    c.innerRadius = 0;
    c.mesh = std::move(mesh);
    return shape;
}

// The body's frame sits at the volume-weighted centre of its solid colliders, turned
// like its object; the colliders hang off it at their poses relative to the object.
void PhysicsWorld::Impl::layOutCompound(BodyRecord& b) {
    const Transform& t = b.body->transform();
    const btTransform objectFrame = frameOf(t.position(), t.rotation()).inverse();
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    float total = 0;
    Vec3 weighted{0, 0, 0};
    for (ColliderRecord* c : b.children) {
        c->offset = objectFrame * colliderFrame(*c);
        total += weightOf(*c);
        weighted += toVec(c->offset.getOrigin()) * weightOf(*c);
    }
    b.centerOfMass = total > 0 ? weighted / total : Vec3(0);
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        btTransform local = b.children[i]->offset;
        local.setOrigin(local.getOrigin() - toBt(b.centerOfMass));
        compound.addChildShape(local, b.children[i]->shape.get());
        b.children[i]->childIndex = static_cast<int>(i);
    }
    b.direct = b.children.size() == 1 && std::abs(b.children[0]->offset.getRotation().w()) > 1 - 1e-6f;
    b.rigid->setCollisionShape(b.direct ? b.children[0]->shape.get() : b.compound.get());
}

void PhysicsWorld::Impl::rebuildBody(BodyRecord& b) {
    layOutCompound(b);
    b.proxy.layer = b.body->object().layer();
    writeFilterGroup(*b.rigid, b.proxy);
    applySettings(b);
    placeBody(b);
    if (b.inWorld) {
        // The pairs were made for the old shape.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(b.rigid->getBroadphaseHandle(), &dispatcher);
        return;
    }
    dynamics.addRigidBody(b.rigid.get(), filterGroupOf(b.proxy), -1);
    b.inWorld = true;
    if (!b.kinematic) {
        b.rigid->setLinearVelocity(toBt(b.body->velocity_));
        b.rigid->setAngularVelocity(b.body->freezeRotation_ ? kZero : toBt(b.body->angularVelocity_));
    }
}

void PhysicsWorld::Impl::applySettings(BodyRecord& b) {
    reportBadValues(*b.body, "Rigidbody", b.reported);
    const bool wasKinematic = b.kinematic;
    b.kinematic = b.body->isKinematic_;
    applyMass(b);
    applySurface(b);
    if (wasKinematic == b.kinematic) return;
    // Its triggers may be in the world before the body is.
    writeFilterGroups(b);
    if (b.inWorld) refreshProxies(b);
}

void PhysicsWorld::Impl::applyMass(BodyRecord& b) {
    const Rigidbody& rb = *b.body;
    btRigidBody& r = *b.rigid;
    const int flags =
        r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        r.setMassProps(0, kZero);  // sets the static flag, replaced here
        r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        r.setLinearVelocity(kZero);
        r.setAngularVelocity(kZero);
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = rb.mass_ > 0 ? rb.mass_ : 1.0f;
        r.setMassProps(mass, inertiaOf(b, mass));
        r.setCollisionFlags(flags);
        if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    r.updateInertiaTensor();
    r.setAngularFactor(rb.freezeRotation_ ? 0 : 1);
    if (rb.freezeRotation_) r.setAngularVelocity(kZero);
    r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    r.setGravity(rb.useGravity_ && !b.kinematic ? toBt(gravity) : kZero);
}

void PhysicsWorld::Impl::applySurface(BodyRecord& b) {
    btRigidBody& r = *b.rigid;
    // Drag is ours (see applyVelocities), not Bullet's damping.
    r.setDamping(0, 0);
    r.setSleepingThresholds(kSleepSpeed, kSleepSpeed);
    float friction = 0, inner = 0;
    for (const ColliderRecord* c : b.children) {
        friction += std::max(c->collider->friction, 0.0f) / static_cast<float>(b.children.size());
        inner = inner > 0 ? std::min(inner, c->innerRadius) : c->innerRadius;
    }
    r.setFriction(std::sqrt(b.children.empty() ? 0.6f : friction));
    // Fast small bodies are swept so that they do not pass through thin walls.
    r.setCcdMotionThreshold(b.kinematic ? 0 : inner);
    r.setCcdSweptSphereRadius(inner * 0.5f);
}

// The pair filter reads kinematic flags and layers only when pairs are made.
void PhysicsWorld::Impl::refreshProxies(BodyRecord& b) {
    dynamics.refreshBroadphaseProxy(b.rigid.get());
    for (ColliderRecord* c : b.triggers) dynamics.refreshBroadphaseProxy(c->object.get());
}

void PhysicsWorld::Impl::writeFilterGroups(BodyRecord& b) {
    writeFilterGroup(*b.rigid, b.proxy);
    for (ColliderRecord* c : b.triggers) writeFilterGroup(*c->object, c->proxy);
}

void PhysicsWorld::Impl::writeFilterGroup(btCollisionObject& o, const Proxy& p) {
    if (btBroadphaseProxy* handle = o.getBroadphaseHandle()) handle->m_collisionFilterGroup = filterGroupOf(p);
    broadphase.groupsChanged();
}

// Principal axes are not sought: the children's inertias, turned into the body's
// frame and moved by the parallel-axis rule, keep only their diagonal.
btVector3 PhysicsWorld::Impl::inertiaOf(const BodyRecord& b, float mass) const {
    if (b.children.empty()) return btVector3(1, 1, 1) * (0.1f * mass);
    if (b.direct) return shapeInertia(*b.children[0]->shape, mass);
    float total = 0;
    for (const ColliderRecord* c : b.children) total += weightOf(*c);
    btVector3 inertia(0, 0, 0);
    for (const ColliderRecord* c : b.children) {
        const float m = mass * weightOf(*c) / total;
        const btVector3 own = shapeInertia(*c->shape, m);
        const btMatrix3x3& rot = c->offset.getBasis();
        const btVector3 d = c->offset.getOrigin() - toBt(b.centerOfMass);
        for (int k = 0; k < 3; ++k) {
            btScalar turned = 0;
            for (int j = 0; j < 3; ++j) turned += rot[k][j] * rot[k][j] * own[j];
            inertia[k] += turned + m * (d.length2() - d[k] * d[k]);
        }
    }
    return inertia.absolute() + btVector3(1e-6f, 1e-6f, 1e-6f);
}

// --- the step ----------------------------------------------------------------------

btTransform PhysicsWorld::Impl::colliderFrame(const ColliderRecord& c) const {
    const Transform& t = poseOf(*c.collider);
    return frameOf(t.transformPoint(c.center), t.rotation());
}

btTransform PhysicsWorld::Impl::bodyFrame(const BodyRecord& b) const {
    const Transform& t = poseOf(*b.body);
    return frameOf(t.position() + t.rotation() * b.centerOfMass, t.rotation());
}

// A teleport: the pose changes, the velocities stay. A kinematic body gets no
// velocity from it either, so it carries nothing along by friction.
void PhysicsWorld::Impl::placeBody(BodyRecord& b) {
    const btTransform frame = bodyFrame(b);
    b.rigid->setWorldTransform(frame);
    b.rigid->setInterpolationWorldTransform(frame);
    b.stamp = poseOf(*b.body).changeStamp();
    if (b.inWorld) dynamics.updateSingleAabb(b.rigid.get());
}

void PhysicsWorld::Impl::placeStandalone(ColliderRecord& c) {
    btCollisionObject& o = *c.object;
    btVector3 lo = o.getBroadphaseHandle()->m_aabbMin, hi = o.getBroadphaseHandle()->m_aabbMax;
    o.setWorldTransform(colliderFrame(c));
    dynamics.updateSingleAabb(&o);
    if (c.owner) return;
    // Whatever slept where it was or where it is now must notice.
    lo.setMin(o.getBroadphaseHandle()->m_aabbMin);
    hi.setMax(o.getBroadphaseHandle()->m_aabbMax);
    movedBoxes.push_back(btDbvtVolume::FromMM(lo, hi));
}

namespace {
// The records, their objects and components lie all over the heap, and a big fight has
// more of them than the cache holds: each record is asked for a few turns ahead, and its
// object's transform (the stamp the sync compares) a few after that. Returns the record
// whose transform was asked for, if any.
template <class Record>
const Record* askAhead(const std::vector<std::unique_ptr<Record>>& records, std::size_t i) {
    constexpr std::size_t kAhead = 4;
    if (i + 2 * kAhead < records.size()) __builtin_prefetch(records[i + 2 * kAhead].get());
    if (i + kAhead >= records.size()) return nullptr;
    const Record* next = records[i + kAhead].get();
    __builtin_prefetch(&next->host->transform());
    return next;
}
}  // namespace

void PhysicsWorld::Impl::syncPoses() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        askAhead(bodies, i);
        if (BodyRecord& b = *bodies[i]; b.inWorld) syncBody(b);
    }
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        if (const ColliderRecord* next = askAhead(colliders, i)) __builtin_prefetch(next->collider);
        if (ColliderRecord& c = *colliders[i]; !c.pending && c.shape) syncCollider(c);
    }
    wakeAroundMoved();
}

// Waking a body is the same whichever moved box does it and however often, and nothing
// in the sync reads it, so the boxes are tested once at its end. Only bodies waking would
// change are tested (a flying shot is fully awake); with few of them that is cheaper than
// asking the broadphase around every walker that took a step.
void PhysicsWorld::Impl::wakeAroundMoved() {
    if (movedBoxes.empty()) return;
    constexpr std::size_t kTestedByHand = 32;
    drowsy.clear();
    for (const auto& b : bodies) {
        btRigidBody* r = b->rigid.get();
        if (!b->inWorld || !r || r->isStaticOrKinematicObject() || !r->getBroadphaseHandle()) continue;
        if (r->getActivationState() == ACTIVE_TAG && r->getDeactivationTime() == 0) continue;
        drowsy.push_back(r);
    }
    if (drowsy.size() > kTestedByHand) {
        Waker waker;
        for (const btDbvtVolume& box : movedBoxes) broadphase.aabbTest(box.Mins(), box.Maxs(), waker);
    } else {
        // What the broadphase tests: the body's tree leaf against the box.
        for (btRigidBody* r : drowsy) {
            const btDbvtVolume& own = static_cast<const btDbvtProxy*>(r->getBroadphaseHandle())->leaf->volume;
            for (const btDbvtVolume& box : movedBoxes)
                if (Intersect(own, box)) {
                    r->activate(true);
                    break;
                }
        }
    }
    movedBoxes.clear();
}

void PhysicsWorld::Impl::syncBody(BodyRecord& b) {
    if (b.host->transform().changeStamp() != b.stamp) {
        placeBody(b);
        if (!b.kinematic) b.rigid->activate(true);
    }
    if (const int layer = b.host->layer(); layer != b.proxy.layer) {
        b.proxy.layer = layer;
        writeFilterGroup(*b.rigid, b.proxy);
        dynamics.refreshBroadphaseProxy(b.rigid.get());
    }
}

void PhysicsWorld::Impl::syncCollider(ColliderRecord& c) {
    const Collider& col = *c.collider;
    if (col.isTrigger != c.trigger || col.shapeVersion_ != c.version) return markPending(c);
    const Transform& t = c.host->transform();
    if (t.changeStamp() != c.stamp) {
        c.stamp = t.changeStamp();
        // A new scale means a new shape, a new parent perhaps a new body.
        if (t.lossyScale() != c.scale || ownerChanged(c)) return markPending(c);
        if (c.object) {
            placeStandalone(c);
        } else if (&col.object() == &c.owner->body->object()) {
            // Fixed on the body: the body's own teleport moved it.
        } else if (c.owner->direct) {
            markDirty(*c.owner);
        } else {
            c.offset = frameOf(poseOf(*c.owner->body).position(), poseOf(*c.owner->body).rotation()).inverse() *
                       colliderFrame(c);
            btTransform local = c.offset;
            local.setOrigin(local.getOrigin() - toBt(c.owner->centerOfMass));
            c.owner->compound->updateChildTransform(c.childIndex, local);
        }
    }
    if (c.object && c.host->layer() != c.proxy.layer) {
        c.proxy.layer = c.host->layer();
        writeFilterGroup(*c.object, c.proxy);
        dynamics.refreshBroadphaseProxy(c.object.get());
    }
}

// Velocity changes wait here for the step; drag scales by 1 / (1 + drag * dt).
void PhysicsWorld::Impl::applyVelocities(float dt) {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        b.preVelocity = Vec3(0);
        if (!b.inWorld || b.kinematic) continue;
        Rigidbody& rb = *b.body;
        btRigidBody& r = *b.rigid;
        const Vec3 change = rb.pendingVelocity_ + rb.pendingAcceleration_ * dt;
        rb.pendingVelocity_ = rb.pendingAcceleration_ = Vec3(0);
        btVector3 v = r.getLinearVelocity();
        if (change != Vec3(0)) {
            v += toBt(change);
            r.activate(true);
        }
        if (rb.drag_ > 0) v *= 1 / (1 + rb.drag_ * dt);
        r.setLinearVelocity(v);
        if (rb.angularDrag_ > 0) r.setAngularVelocity(r.getAngularVelocity() * (1 / (1 + rb.angularDrag_ * dt)));
        b.preVelocity = toVec(v);
    }
}

// New stamps from our own writes are recorded, so they do not read as teleports.
// The broadphase box of a body already spans its start and predicted pose, so
// queries between steps find it without another update.
void PhysicsWorld::Impl::writeBack() {
    for (auto& bp : bodies) {
        BodyRecord& b = *bp;
        if (!b.inWorld || b.kinematic || !b.rigid->isActive()) continue;
        const Rigidbody& rb = *b.body;
        Transform& t = b.host->transform();
        const btTransform& frame = b.rigid->getWorldTransform();
        const Quat q = glm::normalize(toQuat(frame.getRotation()));
        const Vec3 p = toVec(frame.getOrigin()) - q * b.centerOfMass;
        if (rb.freezeRotation_)
            t.setPosition(p);
        else
            t.setPositionAndRotation(p, q);
        b.stamp = t.changeStamp();
        for (ColliderRecord* c : b.children) c->stamp = c->host->transform().changeStamp();
        for (ColliderRecord* c : b.triggers) {
            placeStandalone(*c);
            c->stamp = c->host->transform().changeStamp();
        }
    }
}

// --- contacts ------------------------------------------------------------------------

void PhysicsWorld::Impl::reportContacts() {
    gatherPoints();
    buildFresh();
    buildEvents();
    std::swap(touching, fresh);
    std::swap(contacts, freshContacts);
    for (const Event& e : events) deliver(e);
}

// Anything on this side of a contact that is told of it: the colliders' objects and
// the body's object. Cached until a listener or a collider comes or goes.
bool PhysicsWorld::Impl::sideListens(const Proxy& p) {
    const std::uint64_t listeners = world.contactListenerEpoch();
    if (p.listenerEpoch == listeners && p.structureEpoch == structureEpoch) return p.listens;
    constexpr std::uint32_t bits = phase::Collision | phase::Trigger;
    bool any = p.body && listens(p.body->body->object().handle(), bits);
    if (p.collider) {
        any = any || listens(p.collider->collider->object().handle(), bits);
    } else if (p.body) {
        for (const ColliderRecord* c : p.body->children)
            any = any || listens(c->collider->object().handle(), bits);
    }
    p.listenerEpoch = listeners;
    p.structureEpoch = structureEpoch;
    p.listens = any;
    return any;
}

// A world where no side of any pair can be told of it (a scene of props) skips the
// manifolds altogether. A listener coming or a collider joining is seen by its epoch;
// going away needs no look, since fewer listeners keep the world quiet.
bool PhysicsWorld::Impl::nobodyListens() {
    if (listenedTo) return false;
    const std::uint64_t listeners = world.contactListenerEpoch();
    if (listeners == quietListenerEpoch && structureEpoch == quietStructureEpoch) return true;
    constexpr std::uint32_t bits = phase::Collision | phase::Trigger;
    const auto heard = [](const Component& c) { return listens(c.object().handle(), bits); };
    listenedTo = std::any_of(colliders.begin(), colliders.end(), [&](const auto& c) { return heard(*c->collider); }) ||
                 std::any_of(bodies.begin(), bodies.end(), [&](const auto& b) { return heard(*b->body); });
    quietListenerEpoch = listeners;
    quietStructureEpoch = structureEpoch;
    return !listenedTo;
}

void PhysicsWorld::Impl::gatherPoints() {
    points.clear();
    if (nobodyListens()) return;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const Proxy* p0 = proxyOf(m->getBody0());
        const Proxy* p1 = proxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        // Nobody on either side would be told: the pair is not tracked at all.
        if (m->getNumContacts() == 0 || (!sideListens(*p0) && !sideListens(*p1))) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            // Bullet keeps a point while the shapes are within its contact threshold (2 cm):
            // reporting from the first one puts the enter in the step of the impact, with
            // the velocities from before it.
            const btManifoldPoint& pt = m->getContactPoint(k);
            ColliderRecord* a = colliderOf(*p0, pt.m_index0);
            ColliderRecord* b = colliderOf(*p1, pt.m_index1);
            if (!a || !b || a == b) continue;
            ContactPoint cp{(toVec(pt.getPositionWorldOnA()) + toVec(pt.getPositionWorldOnB())) * 0.5f,
                            toVec(pt.m_normalWorldOnB), pt.getDistance()};
            if (a->id > b->id) {
                std::swap(a, b);
                cp.normal = -cp.normal;
            }
            points.push_back({pairKey(a->id, b->id), a, b, cp});
        }
    }
    std::sort(points.begin(), points.end(), [](const PointEntry& x, const PointEntry& y) { return x.key < y.key; });
}

void PhysicsWorld::Impl::buildFresh() {
    fresh.clear();
    freshContacts.clear();
    for (std::size_t i = 0, j = 0; i < points.size(); i = j) {
        while (j < points.size() && points[j].key == points[i].key) ++j;
        const ColliderRecord& a = *points[i].a;
        const ColliderRecord& b = *points[i].b;
        Touch t;
        t.trigger = a.trigger || b.trigger;
        const bool reports = t.trigger ? (a.owner || b.owner) : (dynamicBody(a.owner) || dynamicBody(b.owner));
        if (!reports) continue;
        t.key = points[i].key;
        t.idA = a.id;
        t.idB = b.id;
        t.a = a.handle;
        t.b = b.handle;
        t.relativeVelocity = velocityOfOwner(b) - velocityOfOwner(a);
        t.firstContact = static_cast<std::uint32_t>(freshContacts.size());
        if (!t.trigger)
            for (std::size_t k = i; k < j; ++k) freshContacts.push_back(points[k].point);
        t.contactCount = static_cast<std::uint32_t>(freshContacts.size()) - t.firstContact;
        fresh.push_back(t);
    }
}

// Both lists are sorted by key: one merge tells what began, went on and ended.
// A solid pair that lost its points but is still within the margin goes on, as a
// stay without contact points.
void PhysicsWorld::Impl::buildEvents() {
    events.clear();
    const std::size_t touchingNow = fresh.size();
    std::size_t i = 0, j = 0;
    while (i < touching.size() || j < touchingNow) {
        if (j == touchingNow || (i < touching.size() && touching[i].key < fresh[j].key)) {
            const Touch& before = touching[i++];
            if (!before.announced) continue;
            if (before.trigger || !stillClose(before)) {
                events.push_back({Phase::Exit, before});
                continue;
            }
            Touch held = before;
            held.firstContact = held.contactCount = 0;
            fresh.push_back(held);
            events.push_back({Phase::Stay, held});
        } else if (i == touching.size() || fresh[j].key < touching[i].key) {
            events.push_back({Phase::Enter, fresh[j++]});
        } else {
            const Touch& before = touching[i++];
            Touch& now = fresh[j++];
            if (before.trigger != now.trigger) {
                if (before.announced) events.push_back({Phase::Exit, before});
                events.push_back({Phase::Enter, now});
                continue;
            }
            now.announced = before.announced;
            events.push_back({now.announced ? Phase::Stay : Phase::Enter, now});
        }
    }
    if (fresh.size() != touchingNow) {
        const auto byKey = [](const Touch& x, const Touch& y) { return x.key < y.key; };
        // Into a kept buffer: an in-place merge would ask the heap for one each step.
        const auto held = fresh.begin() + static_cast<std::ptrdiff_t>(touchingNow);
        merged.clear();
        std::merge(fresh.begin(), held, held, fresh.end(), std::back_inserter(merged), byKey);
        fresh.swap(merged);
    }
}

bool PhysicsWorld::Impl::stillClose(const Touch& t) const {
    Collider* a = colliderAt(t.a);
    Collider* b = colliderAt(t.b);
    if (!a || !b || !registered(*a, t.idA) || !registered(*b, t.idB)) return false;
    const ColliderRecord& ra = *a->record_;
    const ColliderRecord& rb = *b->record_;
    // A pair that would no longer report (its moving body went) ends as before.
    if (!dynamicBody(ra.owner) && !dynamicBody(rb.owner)) return false;
    return gapBetween(ra, rb) <= kSeparationMargin;
}

void PhysicsWorld::Impl::deliver(const Event& e) {
    const Touch& t = e.touch;
    if (!pairLive(t, e.phase)) return;
    // Marked before the calls: if a callback ends the pair, its exit is then due.
    if (e.phase != Phase::Exit) markAnnounced(t.key);
    const Side a = sideOf(*colliderAt(t.a));
    const Side b = sideOf(*colliderAt(t.b));
    tell(e.phase, t, a, b, true);
    tell(e.phase, t, b, a, false);
}

// A collider leaving ends its pairs now, while both sides still exist.
void PhysicsWorld::Impl::endPairsOf(std::uint32_t id, Side me) {
    // A buffer kept for removals in play; an exit callback that removes another
    // collider in turn finds none spare and makes its own.
    std::vector<Touch> ended;
    ended.swap(spareEnded);
    ended.clear();
    std::erase_if(touching, [&](const Touch& t) {
        if (t.idA != id && t.idB != id) return false;
        if (t.announced) ended.push_back(t);
        return true;
    });
    for (const Touch& t : ended) {
        const bool meIsA = t.idA == id;
        Collider* other = colliderAt(meIsA ? t.b : t.a);
        if (!other) continue;
        const Side them = sideOf(*other);
        tell(Phase::Exit, t, meIsA ? me : them, meIsA ? them : me, true);
        tell(Phase::Exit, t, meIsA ? them : me, meIsA ? me : them, false);
    }
    spareEnded.swap(ended);
}

bool PhysicsWorld::Impl::pairLive(const Touch& t, Phase phase) const {
    Collider* a = colliderAt(t.a);
    Collider* b = colliderAt(t.b);
    if (!a || !b) return false;
    if (phase == Phase::Exit) return true;
    return registered(*a, t.idA) && registered(*b, t.idB) && !leaving(*a) && !leaving(*b);
}

void PhysicsWorld::Impl::markAnnounced(std::uint64_t key) {
    auto it = std::lower_bound(touching.begin(), touching.end(), key,
                               [](const Touch& x, std::uint64_t k) { return x.key < k; });
    if (it != touching.end() && it->key == key) it->announced = true;
}

// The collider's object is told, and the body's object when the body sits higher up.
void PhysicsWorld::Impl::tell(Phase phase, const Touch& t, Side me, Side other, bool meIsA) {
    SceneObject& own = me.collider->object();
    const bool bodyElsewhere = me.body && &me.body->object() != &own;
    const Handle targets[2] = {own.handle(), bodyElsewhere ? me.body->object().handle() : Handle{}};
    const std::uint32_t bit = t.trigger ? phase::Trigger : phase::Collision;
    if (!listens(targets[0], bit) && !listens(targets[1], bit)) return;
    if (t.trigger) {
        Collider& them = *other.collider;
        for (Handle target : targets) {
            callComponents(target, bit, t, phase, [&](Component& c) {
                if (phase == Phase::Enter) c.onTriggerEnter(them);
                if (phase == Phase::Stay) c.onTriggerStay(them);
                if (phase == Phase::Exit) c.onTriggerExit(them);
            });
        }
        return;
    }
    const Collision& col = collisionFor(phase, t, other, meIsA);
    for (Handle target : targets) {
        callComponents(target, bit, t, phase, [&](Component& c) {
            if (phase == Phase::Enter) c.onCollisionEnter(col);
            if (phase == Phase::Stay) c.onCollisionStay(col);
            if (phase == Phase::Exit) c.onCollisionExit(col);
        });
    }
    --depth;
}

// Filled in the record of this callback depth, released by tell() when done.
const Collision& PhysicsWorld::Impl::collisionFor(Phase phase, const Touch& t, Side other, bool meIsA) {
    if (depth == collisions.size()) collisions.emplace_back();
    Collision& col = collisions[depth++];
    col.object = &other.collider->object();
    col.collider = other.collider;
    col.transform = &other.collider->transform();
    col.rigidbody = other.body;
    col.relativeVelocity = meIsA ? t.relativeVelocity : -t.relativeVelocity;
    col.contacts.clear();
    if (phase == Phase::Exit) return col;
    for (std::uint32_t k = t.firstContact; k < t.firstContact + t.contactCount; ++k) {
        ContactPoint p = contacts[k];
        if (!meIsA) p.normal = -p.normal;
        col.contacts.push_back(p);
    }
    return col;
}

// Callbacks may switch anything off: the pair and the object are checked before each call.
template <class Call>
void PhysicsWorld::Impl::callComponents(Handle object, std::uint32_t bit, const Touch& t, Phase phase, Call&& call) {
    auto* o = static_cast<SceneObject*>(gHandles.resolve(object));
    if (!o) return;
    const std::size_t count = o->components().size();
    for (std::size_t i = 0; i < count; ++i) {
        o = static_cast<SceneObject*>(gHandles.resolve(object));
        if (!o || i >= o->components().size() || !pairLive(t, phase)) return;
        Component& c = *o->components()[i];
        if ((c.phases() & bit) && c.isActiveAndEnabled()) call(c);
    }
}

// --- queries -------------------------------------------------------------------------

RaycastHit PhysicsWorld::Impl::hitOf(const ColliderRecord& c, Vec3 point, Vec3 normal, float distance) const {
    RaycastHit hit;
    hit.point = point;
    hit.normal = normalized(normal);
    hit.distance = distance;
    hit.collider = c.collider;
    hit.object = &c.collider->object();
    hit.transform = &c.collider->transform();
    hit.rigidbody = c.owner ? c.owner->body : nullptr;
    return hit;
}

// --- the system ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world, *this)) {
    // Components that went live before the system was added join now.
    world.visitActive([this](SceneObject& o) {
        for (const auto& comp : o.components()) {
            if (!comp->isActiveAndEnabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) addBody(*rb);
            if (auto* c = dynamic_cast<Collider*>(comp.get())) addCollider(*c);
        }
        return true;
    });
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    Impl& m = *impl_;
    m.flush();
    m.syncPoses();
    m.flush();
    m.applyVelocities(dt);
    m.broadphase.beginStep();
    m.dynamics.stepSimulation(dt, 0);
    m.broadphase.endStep();
    m.writeBack();
    m.reportContacts();
}

void PhysicsWorld::syncTransforms() {
    impl_->flush();
    impl_->syncPoses();
    impl_->flush();
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggers triggers) {
    impl_->flush();
    const float length = glm::length(direction);
    const float reach = std::min(maxDistance, kFarAway);
    if (!(length > 0) || !(reach > 0)) return false;
    const Vec3 d = direction / length;
    ClosestRay ray(filterFor(layerMask, triggers));
    impl_->rayTest(origin, origin + d * reach, ray);
    if (!ray.best) return false;
    const float distance = ray.m_closestHitFraction * reach;
    hit = impl_->hitOf(*ray.best, origin + d * distance, toVec(ray.normal), distance);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 QueryTriggers triggers) {
    impl_->flush();
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    const float reach = std::min(maxDistance, kFarAway);
    if (!(length > 0) || !(reach > 0)) return out;
    const Vec3 d = direction / length;
    auto& raw = impl_->rawHits;
    raw.clear();
    AllRays rays(filterFor(layerMask, triggers), raw);
    impl_->rayTest(origin, origin + d * reach, rays);
    std::sort(raw.begin(), raw.end(), [](const RawHit& x, const RawHit& y) { return x.fraction < y.fraction; });
    const std::uint32_t mark = ++impl_->queryMark;
    for (const RawHit& h : raw) {
        if (h.collider->queryMark == mark) continue;  // a mesh is hit once per triangle
        h.collider->queryMark = mark;
        const float distance = h.fraction * reach;
        out.push_back(impl_->hitOf(*h.collider, origin + d * distance, toVec(h.normal), distance));
    }
    return out;
}

bool PhysicsWorld::linecast(Vec3 from, Vec3 to, RaycastHit* hit, int layerMask, QueryTriggers triggers) {
    if (!hit) return anyHit(from, to, layerMask, triggers);
    RaycastHit found;
    const bool blocked = raycast(from, to - from, found, glm::length(to - from), layerMask, triggers);
    if (blocked && hit) *hit = found;
    return blocked;
}

bool PhysicsWorld::anyHit(Vec3 from, Vec3 to, int layerMask, QueryTriggers triggers) {
    impl_->flush();
    const float length = glm::length(to - from);
    const float reach = std::min(length, kFarAway);
    if (!(length > 0) || !(reach > 0)) return false;
    AnyRay ray(filterFor(layerMask, triggers));
    impl_->rayTest(from, from + (to - from) / length * reach, ray);
    return ray.found;
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              int layerMask, QueryTriggers triggers) {
    if (!(radius > 0)) return raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    impl_->flush();
    const float length = glm::length(direction);
    const float reach = std::min(maxDistance, kFarAway);
    if (!(length > 0) || !(reach > 0)) return false;
    const Vec3 d = direction / length;
    btSphereShape sphere(radius);
    ClosestSweep sweep(filterFor(layerMask, triggers));
    impl_->dynamics.convexSweepTest(&sphere, frameOf(origin, identityQuat), frameOf(origin + d * reach, identityQuat),
                                    sweep);
    if (!sweep.best) return false;
    const float distance = sweep.m_closestHitFraction * reach;
    hit = impl_->hitOf(*sweep.best, toVec(sweep.point), toVec(sweep.normal), distance);
    return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, int layerMask, QueryTriggers triggers) {
    impl_->flush();
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(frameOf(centre, identityQuat));
    std::vector<ColliderRecord*> found;
    Overlaps overlaps(filterFor(layerMask, triggers), query, ++impl_->queryMark, found);
    impl_->dynamics.contactTest(&query, overlaps);
    out.reserve(found.size());
    for (ColliderRecord* c : found) out.push_back(c->collider);
    return out;
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

void PhysicsWorld::addCollider(Collider& collider) { impl_->addCollider(collider); }
void PhysicsWorld::removeCollider(Collider& collider) { impl_->removeCollider(collider); }
void PhysicsWorld::colliderChanged(Collider& collider) {
    if (collider.record_) impl_->markPending(*collider.record_);
}
void PhysicsWorld::addBody(Rigidbody& body) { impl_->addBody(body); }
void PhysicsWorld::removeBody(Rigidbody& body) { impl_->removeBody(body); }
void PhysicsWorld::bodyChanged(Rigidbody& body) {
    if (body.record_ && body.record_->inWorld) impl_->applySettings(*body.record_);
}

Vec3 PhysicsWorld::velocityOf(const Rigidbody& body) const {
    const BodyRecord* b = body.record_;
    return b && b->inWorld ? toVec(b->rigid->getLinearVelocity()) : body.velocity_;
}

void PhysicsWorld::setVelocityOf(Rigidbody& body, Vec3 v) {
    BodyRecord* b = body.record_;
    if (!b || !b->inWorld) {
        body.velocity_ = v;
        return;
    }
    b->rigid->setLinearVelocity(toBt(v));
    b->rigid->activate(true);
}

Vec3 PhysicsWorld::angularVelocityOf(const Rigidbody& body) const {
    const BodyRecord* b = body.record_;
    return b && b->inWorld ? toVec(b->rigid->getAngularVelocity()) : body.angularVelocity_;
}

void PhysicsWorld::setAngularVelocityOf(Rigidbody& body, Vec3 w) {
    BodyRecord* b = body.record_;
    if (!b || !b->inWorld) {
        body.angularVelocity_ = w;
        return;
    }
    b->rigid->setAngularVelocity(toBt(w));
    b->rigid->activate(true);
}

// From the transform, so that a body moved by code since the last step is seen where it is.
Vec3 PhysicsWorld::centerOfMassOf(const Rigidbody& body) const {
    const Transform& t = body.transform();
    const BodyRecord* b = body.record_;
    return t.position() + t.rotation() * (b ? b->centerOfMass : Vec3(0));
}

bool PhysicsWorld::sleeping(const Rigidbody& body) const {
    const BodyRecord* b = body.record_;
    return b && b->inWorld && !b->kinematic && !b->rigid->isActive();
}

void PhysicsWorld::wake(Rigidbody& body) {
    if (body.record_ && body.record_->inWorld) body.record_->rigid->activate(true);
}

}  // namespace dm
