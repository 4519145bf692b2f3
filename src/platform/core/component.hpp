// Components: what scene objects are made of. A class overrides the callbacks it
// needs; the world calls only those (it reads the overrides at attach time).
#pragma once

#include "platform/core/component_records.hpp"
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
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Components of copied templates come and go all through play.
    static void* operator new(std::size_t size) { return recycler::take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { recycler::give(p, size); }

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    Handle handle() const { return record_ == ComponentRecords::kNone ? Handle{} : gComponentRecords[record_].handle; }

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

    std::uint32_t phases() const { return record_ == ComponentRecords::kNone ? 0 : gComponentRecords[record_].phases; }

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
    // A tick's own work reads the clock and the class's fields, so those are what
    // the component holds (the handle, phases and list places are in its record):
    // with the flags packed beside the record's index, a class adding up to four
    // bytes fits a 32-byte block, as a plain C++ object with a clock pointer does.
    const Time* time_ = nullptr;
    SceneObject* object_ = nullptr;
    std::uint32_t record_ : ComponentRecords::kBits = ComponentRecords::kNone;
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool live_ : 1 = false;  // active in hierarchy and enabled, onEnable delivered
    bool startQueued_ : 1 = false;
    bool removalPending_ : 1 = false;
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

// Runs one tick over list[from, to), a stretch of a tick list whose components are
// all of one class, calling that class's own override so that it can be inlined
// into the loop. Places emptied during the pass (removals) are skipped.
using TickRun = void (*)(const std::vector<Component*>& list, std::size_t from, std::size_t to);
struct TickRuns {
    TickRun run[static_cast<int>(Tick::Count)];
};

namespace detail {
// For components made as exactly T (addComponent, content types), so the direct
// call reaches the override a virtual call would.
template <class T, Tick tick>
void runClassTick(const std::vector<Component*>& list, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        Component* c = list[i];
        if (!c) continue;
        T& t = static_cast<T&>(*c);
        if constexpr (tick == Tick::Update)
            t.T::update();
        else if constexpr (tick == Tick::FixedUpdate)
            t.T::fixedUpdate();
        else
            t.T::lateUpdate();
    }
}
template <class T>
inline constexpr TickRuns kClassTicks{
    {&runClassTick<T, Tick::Update>, &runClassTick<T, Tick::FixedUpdate>, &runClassTick<T, Tick::LateUpdate>}};
}  // namespace detail

// The tick runs for components whose class is exactly T.
template <class T>
constexpr const TickRuns* tickRunsOf() {
    static_assert(std::is_base_of_v<Component, T>);
    return &detail::kClassTicks<T>;
}

}  // namespace dm
