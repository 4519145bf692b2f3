// Pose maths: world = parent world pose composed with the local pose (T * R * S).
#include "platform/core/transform.hpp"

#include "platform/core/scene_object.hpp"

#include <stdexcept>

namespace dm {

namespace {
// Setters write the local pose and mark the whole subtree dirty; readers call refresh, which
// rebuilds the world pose from the parent chain only when it is out of date. World-space setters
// first convert their target into the parent's space, then store it as a local value. All
// transforms draw their change stamps from this one counter, so a later change has a higher stamp
// wherever it happens. It starts at 1 because 0 is the stamp of a transform that was never marked.
std::uint64_t gNextStamp = 1;

// An axis with zero scale gives 0 instead of infinity: (6, 4, 2) over (2, 0, 1) is (3, 0, 2).
Vec3 safeDivide(Vec3 v, Vec3 s) {
    auto d = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

void Transform::markDirty() {
    // Every descendant gets a fresh stamp too, even one that is dirty already:
    // physics tells moves apart by stamp, not by the dirty flag.
    changeStamp_ = gNextStamp++;
    dirty_ = true;
    for (auto& c : owner_->children_) c->transform_.markDirty();
}

void Transform::refresh() const {
    // A clean cache can be used without looking further up, because a change to an ancestor
    // dirties every descendant.
    if (!dirty_) return;
    Transform* p = parent();
    if (!p) {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    } else {
        p->refresh();
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        // Scales multiply axis by axis without regard to rotation, so the skew of a rotated child
        // under an unevenly scaled parent is not represented.
        worldScale_ = p->worldScale_ * localScale_;
        // Scale, then rotate, then move: under an unrotated parent at x = 10 with scale 2, local x
        // = 1 lands at 12.
        worldPosition_ = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * localPosition_);
    }
    dirty_ = false;
}

Vec3 Transform::position() const {
    refresh();
    return worldPosition_;
}

Quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

void Transform::setPosition(Vec3 p) {
    Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

void Transform::setRotation(Quat q) {
    Transform* par = parent();
    // Solves parent * local = q for the local rotation.
    setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

// Both at once: one stamp, one walk of the descendants (physics writes every moving body so).
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    Transform* par = parent();
    localPosition_ = par ? par->inverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(par ? glm::inverse(par->rotation()) * q : q);
    markDirty();
}

void Transform::lookAt(Vec3 worldPoint) {
    Vec3 dir = worldPoint - position();
    // Too close to give a direction, so the rotation stays as it is.
    if (magnitude(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, vec::up));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = euler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat q = angleAxis(degrees, axis);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    // The offset from the point and the object itself turn by the same q, so the object keeps the
    // same side towards the point.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    refresh();
    return worldPosition_ + worldRotation_ * (worldScale_ * local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    refresh();
    // Undoes transformPoint in reverse order: move, rotation, scale.
    return safeDivide(glm::inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    // The world pose must be read before reparent, while it still derives from the old parent.
    Vec3 p = position();
    Quat r = rotation();
    Vec3 s = lossyScale();
    owner_->reparent(newParent ? &newParent->object() : nullptr);
    if (!worldPositionStays) {
        // The local pose is unchanged, but under another parent it means a new world pose.
        markDirty();
        return;
    }
    Transform* par = parent();
    // Written without marking dirty; the setRotation call below does that.
    localScale_ = par ? safeDivide(s, par->lossyScale()) : s;
    setRotation(r);
    setPosition(p);
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform& Transform::child(int index) const {
    // The negative check must come before the cast to an unsigned index.
    if (index < 0 || index >= childCount())
        throw std::out_of_range("child index " + std::to_string(index) + " out of range on '" + owner_->name() + "'");
    return owner_->children_[static_cast<std::size_t>(index)]->transform_;
}

Transform& Transform::root() {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

}  // namespace dm
