// A small physics scene for tests: a test world stepped one physics step per frame,
// with helpers for static boxes, balls and probes that record contact callbacks.
#pragma once

#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "support/test_world.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace dm::test {

// Records every contact callback as "<what> <other object's name>".
struct ContactProbe : Component {
    std::vector<std::string> calls;
    std::vector<std::string>* mirror = nullptr;  // outlives the probe's object
    Collision lastEnter;
    void note(const char* what, const SceneObject& other) {
        calls.push_back(std::string(what) + " " + other.name());
        if (mirror) mirror->push_back(calls.back());
    }
    void onCollisionEnter(const Collision& c) override {
        note("enter", *c.object);
        lastEnter = c;
    }
    void onCollisionStay(const Collision& c) override { note("stay", *c.object); }
    void onCollisionExit(const Collision& c) override { note("exit", *c.object); }
    void onTriggerEnter(Collider& c) override { note("trigger-enter", c.object()); }
    void onTriggerStay(Collider& c) override { note("trigger-stay", c.object()); }
    void onTriggerExit(Collider& c) override { note("trigger-exit", c.object()); }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

struct PhysicsScene {
    explicit PhysicsScene(Settings settings = {}) : w(std::move(settings)) {}

    PhysicsWorld& physics() { return *w.world.system<PhysicsWorld>(); }
    // Frames of exactly one physics step each.
    void steps(int n = 1) { w.step(n, static_cast<double>(w.world.settings().fixedStep)); }
    float dt() const { return w.world.settings().fixedStep; }

    SceneObject& box(const std::string& name, Vec3 position, Vec3 size, int layer = 0) {
        SceneObject& o = w.make(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    // A dynamic ball (or kinematic, or without gravity).
    SceneObject& ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        SceneObject& o = w.make(name);
        o.transform().setPosition(position);
        o.addComponent<SphereCollider>().radius = radius;
        o.addComponent<Rigidbody>();
        return o;
    }
    static Rigidbody& body(SceneObject& o) { return *o.getComponent<Rigidbody>(); }
    static ContactProbe& probe(SceneObject& o) { return o.addComponent<ContactProbe>(); }

    TestWorld w;
};

}  // namespace dm::test
