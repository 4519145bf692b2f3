// The pose of a scene object: local position, rotation and scale under its parent,
// with the world pose derived on demand and cached until something above changes.
#pragma once

#include "platform/core/math.hpp"

#include <cstdint>

namespace dm {

class SceneObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *owner_; }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 eulerAngles() const { return dm::eulerAngles(rotation()); }
    void setEulerAngles(Vec3 degrees) { setRotation(euler(degrees)); }
    Vec3 localEulerAngles() const { return dm::eulerAngles(localRotation_); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(euler(degrees)); }

    Vec3 forward() const { return rotation() * vec::forward; }
    Vec3 right() const { return rotation() * vec::right; }
    Vec3 up() const { return rotation() * vec::up; }
    void setForward(Vec3 direction) { setRotation(lookRotation(direction)); }

    // Turns so that forward points at the point, with world up as up.
    void lookAt(Vec3 worldPoint);
    void lookAt(const Transform& target) { lookAt(target.position()); }
    // Rotates by Euler degrees about the own axes (or the world's).
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Moves along the own axes (or the world's).
    void translate(Vec3 delta, Space space = Space::Self);

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return glm::inverse(rotation()) * world; }

    Transform* parent() const;
    // Re-parents; by default the world pose stays where it is.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& child(int index) const;
    Transform& root();

    // Rises whenever the world pose of this transform may have changed; physics
    // compares it with the value it last synchronised.
    std::uint64_t changeStamp() const { return changeStamp_; }

private:
    friend class SceneObject;
    void markDirty();
    void refresh() const;

    SceneObject* owner_;
    // Beside the owner: the pose sync reads the stamp of every collider's transform.
    std::uint64_t changeStamp_ = 0;
    mutable bool dirty_ = true;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace dm
