// Components: what scene objects are made of. A class overrides the callbacks it
// needs; the world calls only those (it reads the overrides at attach time).
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/math.hpp"
#include "platform/core/recycler.hpp"
#include "platform/core/routine.hpp"
#include "platform/log/trace.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace dm {

class World;
class SceneObject;
class Transform;
class Fields;
class Collider;
struct Collision;
class Time;
class Input;
class Random;
class PrefStore;
struct TemplateRef;

namespace phase {
enum : std::uint32_t {
    Awake = 1u << 0,
    OnEnable = 1u << 1,
    Start = 1u << 2,
    Update = 1u << 3,
    FixedUpdate = 1u << 4,
    LateUpdate = 1u << 5,
    OnDisable = 1u << 6,
    OnDestroy = 1u << 7,
    Collision = 1u << 8,
    Trigger = 1u << 9,
};
}

// The ticks that have dispatch lists.
enum class Tick : int { Update = 0, FixedUpdate = 1, LateUpdate = 2, Count = 3 };

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components of copied templates come and go all through play.
    static void* operator new(std::size_t size) { return recycler::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { recycler::give(p, size); }

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Handle handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }
    // Its removal was asked for and happens at the end of the frame.
    bool removalPending() const { return removalPending_; }

    // Lifecycle and ticks; override the ones the class needs.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // The tunable fields, for content loading and diagnostics.
    virtual void describe(Fields&) {}
    // What is wrong with the field values, for content errors; empty when fine.
    virtual std::string validate() const { return {}; }

    std::uint32_t phases() const { return phases_; }

protected:
    // Facilities of the world this component lives in. The clock is read by most
    // ticks, so it sits one pointer away rather than behind the object and world.
    const Time& time() const { return *time_; }
    Input& input() const;
    Random& random() const;
    PrefStore& prefs() const;
    void log(std::string_view text) const;
    // A gameplay event in the trace, led by this object's path; it only records.
    void traceEvent(std::string_view name, std::initializer_list<TraceField> fields = {}) const;

    // Routines owned by this component's object.
    void startRoutine(Routine routine);
    void stopAllRoutines();
    // Member calls scheduled in game time, also owned by the object.
    void invoke(std::string name, float delay, std::function<void()> call);
    void invokeRepeating(std::string name, float delay, float rate, std::function<void()> call);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

    SceneObject* instantiate(const TemplateRef& from, Vec3 position, Quat rotation, Transform* parent = nullptr);
    void destroy(SceneObject& target, float delay = 0);
    void destroy(Component& target);

private:
    friend class World;
    SceneObject* object_ = nullptr;
    const Time* time_ = nullptr;
    Handle handle_;
    std::uint32_t phases_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;            // active in hierarchy and enabled, onEnable delivered
    bool startQueued_ = false;
    bool removalPending_ = false;
    std::int32_t slot_[static_cast<int>(Tick::Count)] = {-1, -1, -1};
};

// Engine-wide name for script-like components.
using Behaviour = Component;

// Which callbacks T overrides, read from the types of its member pointers.
template <class T>
constexpr std::uint32_t phasesOf() {
    static_assert(std::is_base_of_v<Component, T>);
    std::uint32_t m = 0;
    auto differs = [](auto mine, auto base) { return !std::is_same_v<decltype(mine), decltype(base)>; };
    if (differs(&T::awake, &Component::awake)) m |= phase::Awake;
    if (differs(&T::onEnable, &Component::onEnable)) m |= phase::OnEnable;
    if (differs(&T::start, &Component::start)) m |= phase::Start;
    if (differs(&T::update, &Component::update)) m |= phase::Update;
    if (differs(&T::fixedUpdate, &Component::fixedUpdate)) m |= phase::FixedUpdate;
    if (differs(&T::lateUpdate, &Component::lateUpdate)) m |= phase::LateUpdate;
    if (differs(&T::onDisable, &Component::onDisable)) m |= phase::OnDisable;
    if (differs(&T::onDestroy, &Component::onDestroy)) m |= phase::OnDestroy;
    if (differs(&T::onCollisionEnter, &Component::onCollisionEnter) ||
        differs(&T::onCollisionStay, &Component::onCollisionStay) ||
        differs(&T::onCollisionExit, &Component::onCollisionExit))
        m |= phase::Collision;
    if (differs(&T::onTriggerEnter, &Component::onTriggerEnter) ||
        differs(&T::onTriggerStay, &Component::onTriggerStay) ||
        differs(&T::onTriggerExit, &Component::onTriggerExit))
        m |= phase::Trigger;
    return m;
}

}  // namespace dm
