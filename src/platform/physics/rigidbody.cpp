// Rigid body settings and forces; the simulation itself lives in the physics world.
#include "platform/physics/rigidbody.hpp"

#include "platform/content/fields.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/physics_world.hpp"

#include <sstream>

namespace dm {

void Rigidbody::setMass(float mass) {
    mass_ = mass;
    settingsChanged();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    settingsChanged();
}

void Rigidbody::setKinematic(bool kinematic) {
    // Setting the same value again returns here, so it neither clears pending pushes nor notifies
    // the physics world.
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (kinematic) {
        // Pending pushes are dropped along with the stored velocities. addForce ignores a
        // kinematic body, so none gather until it is switched back, and it then starts without old
        // forces.
        velocity_ = angularVelocity_ = pendingVelocity_ = pendingAcceleration_ = Vec3(0);
    }
    settingsChanged();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    if (freeze) angularVelocity_ = Vec3(0);
    settingsChanged();
}

void Rigidbody::settingsChanged() {
    // physics_ is null while the body is outside a physics world; the new setting then just stays
    // in the fields.
    if (physics_) physics_->bodyChanged(*this);
}

Vec3 Rigidbody::velocity() const {
    // Tested first, so a kinematic body reads zero whatever the physics world or velocity_ holds.
    if (isKinematic_) return Vec3(0);
    return physics_ ? physics_->velocityOf(*this) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (isKinematic_) return;
    if (physics_)
        physics_->setVelocityOf(*this, v);
    else
        velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    if (isKinematic_) return Vec3(0);
    return physics_ ? physics_->angularVelocityOf(*this) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    // With rotation frozen the call is dropped, not stored for a later unfreeze.
    if (isKinematic_ || freezeRotation_) return;
    if (physics_)
        physics_->setAngularVelocityOf(*this, w);
    else
        angularVelocity_ = w;
}

// A body of no mass is reported by validate(); here it weighs 1 rather than divide by 0.
void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    // Forces only add up in the two pending sums here. With mass 2, a Force of 10 adds 5 to
    // pendingAcceleration_, which a step of 0.02 s turns into a speed change of 0.1; an Impulse of
    // 10 adds 5 to pendingVelocity_, applied whole.
    if (isKinematic_) return;
    const float m = mass_ > 0 ? mass_ : 1.0f;
    switch (mode) {
        case ForceMode::Force: pendingAcceleration_ += force / m; break;
        case ForceMode::Impulse: pendingVelocity_ += force / m; break;
        case ForceMode::VelocityChange: pendingVelocity_ += force; break;
        case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    }
    // A sleeping body has to be woken for the push to move it. Outside a physics world the sums
    // simply wait.
    if (physics_) physics_->wake(*this);
}

void Rigidbody::addExplosionForce(float strength, Vec3 centre, float radius, ForceMode mode) {
    Vec3 away = worldCenterOfMass() - centre;
    float distance = glm::length(away);
    // Distance is never negative, so passing this test means radius is above 0 and the division
    // below is sound. The negated form also returns when either value is not a number.
    if (!(distance < radius)) return;
    // At the very centre there is no direction to push along: push up.
    Vec3 direction = distance > 1e-6f ? away / distance : vec::up;
    // The push falls off linearly: strength 100, radius 4 and distance 1 give 100 * (1 - 0.25) =
    // 75, which addForce then reads according to mode.
    addForce(direction * (strength * (1 - distance / radius)), mode);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    return physics_ ? physics_->centerOfMassOf(*this) : transform().position();
}

bool Rigidbody::isSleeping() const { return physics_ && physics_->sleeping(*this); }

void Rigidbody::onEnable() {
    if (auto* physics = world().system<PhysicsWorld>()) physics->addBody(*this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

void Rigidbody::describe(Fields& f) {
    f.field("mass", mass_);
    f.field("drag", drag_);
    f.field("angularDrag", angularDrag_);
    f.field("useGravity", useGravity_);
    f.field("isKinematic", isKinematic_);
    f.field("freezeRotation", freezeRotation_);
}

std::string Rigidbody::validate() const {
    std::ostringstream m;
    // A kinematic body may have mass 0. The comparisons are negated so that a value that is not a
    // number is reported too, and only the first problem found is returned.
    if (!isKinematic_ && !(mass_ > 0))
        m << "mass must be above 0 on a body that is not kinematic (is " << mass_ << ")";
    else if (!(mass_ >= 0))
        m << "mass must not be negative (is " << mass_ << ")";
    else if (!(drag_ >= 0))
        m << "drag must not be negative (is " << drag_ << ")";
    else if (!(angularDrag_ >= 0))
        m << "angularDrag must not be negative (is " << angularDrag_ << ")";
    return m.str();
}

}  // namespace dm
