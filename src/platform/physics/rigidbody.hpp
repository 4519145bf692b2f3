// A rigid body: moves its object under gravity, forces and contacts, carrying the
// colliders on its object and on children without a body of their own.
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

#include <string>

namespace dm {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

// How addForce reads its vector. Every mode is applied at the next physics step
// (after the physics ticks, before the simulation), on top of any velocity set
// directly, so a set velocity and a velocity change in one step both count:
// Force          continuous for one step: speed changes by F * dt / mass
// Impulse        speed changes by F / mass
// VelocityChange speed changes by F, whatever the mass
// Acceleration   speed changes by F * dt, whatever the mass
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear drag: each step the velocity is scaled by 1 / (1 + drag * dt).
    float drag() const { return drag_; }
    void setDrag(float drag) { drag_ = drag; }
    // The same for the angular velocity.
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag) { angularDrag_ = drag; }
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    // A kinematic body follows its transform only: forces and contacts do not move it,
    // and it stops at once when switched to kinematic.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);

    // World units per second; zero on a kinematic body.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // A push away from `centre` of strength * (1 - distance / radius), measured to the
    // centre of mass; nothing at or beyond the radius.
    void addExplosionForce(float strength, Vec3 centre, float radius, ForceMode mode = ForceMode::Force);
    Vec3 worldCenterOfMass() const;
    bool isSleeping() const;

    void onEnable() final;
    void onDisable() final;
    void describe(Fields& f) override;
    std::string validate() const override;

private:
    friend class PhysicsWorld;
    void settingsChanged();

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    // Kept while the body is not in a physics world (not yet built, or switched off).
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    // Velocity changes waiting for the next step: immediate ones, and per-second ones.
    Vec3 pendingVelocity_{0, 0, 0};
    Vec3 pendingAcceleration_{0, 0, 0};
    PhysicsWorld* physics_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
};

}  // namespace dm
