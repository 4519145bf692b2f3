// The world: the objects of the running scene, the frame loop and the facilities
// components reach (time, input, random, store, log and trace, systems).
#pragma once

#include "platform/core/component.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scheduler.hpp"
#include "platform/core/settings.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"
#include "platform/log/trace.hpp"

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

class SceneObject;
class PrefStore;

// An engine facility that takes part in the frame: physics, navigation, drawing.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // After input is read, before any tick: the head pose turns the head camera.
    virtual void beginFrame() {}
    // After the physics ticks of a fixed step: simulate one step, then report contacts.
    virtual void fixedStep(float) {}
    // After routines and calls, before the late ticks: navigation agents advance.
    virtual void advance(float) {}
    virtual void draw() {}
    // After a scene's objects are placed, before its first frame.
    virtual void sceneLoaded() {}
};

// A stored object design that can be copied into the scene.
class ObjectTemplate {
public:
    virtual ~ObjectTemplate() = default;
    virtual const std::string& name() const = 0;
    // The tag of the object tree's root, read without copying it.
    virtual const std::string& rootTag() const {
        static const std::string untagged = "Untagged";
        return untagged;
    }
    // Creates the object tree under `parent` (null: top level); the world places it.
    virtual SceneObject& build(World& world, SceneObject* parent) const = 0;
};

struct TemplateRef {
    const ObjectTemplate* target = nullptr;
    explicit operator bool() const { return target != nullptr; }
};

// Where scenes come from: the content's build list.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int sceneCount() const = 0;
    // Creates the scene's top-level objects; the world places them.
    virtual void buildScene(World& world, int index) = 0;
};

class World {
public:
    explicit World(Settings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- facilities ---
    const Settings& settings() const { return settings_; }
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    Input& input() { return input_; }
    void setInputBackend(InputBackend* backend) { inputBackend_ = backend; }
    InputBackend* inputBackend() const { return inputBackend_; }
    Random& random() { return random_; }
    PrefStore& prefs() const;
    void setPrefs(PrefStore* store) { prefs_ = store; }
    Trace& trace() { return trace_; }
    const Trace& trace() const { return trace_; }
    void traceEvent(std::string_view name, std::initializer_list<TraceField> fields = {}) { trace_.event(name, fields); }
    // A development log line: to the log sink and the trace.
    void log(std::string_view text);
    void setLogSink(std::function<void(std::string_view)> sink) { logSink_ = std::move(sink); }
    // Whether a log line goes anywhere: callers skip building costly lines otherwise.
    bool logWanted() const { return logSink_ || trace_.active(); }
    // Called for every removed component just before it is deleted, when nothing
    // reads it any more (content takes back its text buffers for the next copies).
    void setRetireHook(void (*hook)(Component&)) { retireHook_ = hook; }

    // Systems take part in the frame in the order they were added.
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // --- objects ---
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Copies a template at a world pose; its components are awake when this returns.
    SceneObject& instantiate(const ObjectTemplate& from, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject& instantiate(const ObjectTemplate& from, SceneObject* parent = nullptr);
    // Removal takes effect at the end of the frame, or once `delay` game seconds have passed.
    void destroy(SceneObject& target, float delay = 0);
    void destroy(Component& target);
    void markSurvivesSceneLoads(SceneObject& target);
    void setActive(SceneObject& target, bool active);
    void setEnabled(Component& target, bool enabled);
    void setParent(SceneObject& child, SceneObject* parent);

    // Engine-side building: objects made between begin and end are placed together.
    void beginBuild() { ++building_; }
    void endBuild(SceneObject& root);
    void endBuild(const std::vector<SceneObject*>& roots);
    // `runs` (tickRunsOf<T>) only for a component made as exactly T; without, its
    // ticks are virtual calls.
    void attach(SceneObject& target, std::unique_ptr<Component> component, std::uint32_t phases,
                const TickRuns* runs = nullptr);

    const RecycledVector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Only objects active in the hierarchy, in scene order.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findByPath(std::string_view path) const;
    template <class T>
    T* findObjectOfType() const {
        T* found = nullptr;
        visitActive([&](SceneObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        visitActive([&](SceneObject& o) {
            for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Walks active objects in scene order until `visit` returns false.
    void visitActive(const std::function<bool(SceneObject&)>& visit) const;

    // --- routines and scheduled calls ---
    Scheduler& scheduler() { return scheduler_; }
    SchedulerClock schedulerClock() const { return {time_.clock_, time_.realTime_, time_.frameCount_}; }

    // --- scenes ---
    void setSceneSource(SceneSource* source) { scenes_ = source; }
    int sceneCount() const { return scenes_ ? scenes_->sceneCount() : 0; }
    // Replaces the scene at the end of the current frame.
    void loadScene(int index);
    // Loads a scene at once, outside a frame (program start, tests).
    void loadSceneNow(int index);
    int activeScene() const { return activeScene_; }
    // Rises whenever a component with contact callbacks is added or removed, so the
    // physics can skip contacts nobody listens to and know when to look again.
    std::uint64_t contactListenerEpoch() const { return contactListenerEpoch_; }
    // Rises whenever an object moves to another parent.
    std::uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }

    // --- the frame ---
    // Runs one frame of `realDelta` unscaled seconds.
    void frame(double realDelta);
    // The delta frame() uses: 0 for a negative or NaN one, at most kMaxFrameDelta.
    static constexpr double kMaxFrameDelta = 3600;
    static double clampFrameDelta(double realDelta);
    // Runs pending removals and a requested scene load (normally the frame's end).
    void endOfFrame();
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    std::size_t dispatchCount(Tick tick) const { return lists_[static_cast<int>(tick)].size(); }

private:
    friend class Component;
    void place(SceneObject& root);
    void refreshActive(SceneObject& object, bool parentActive);
    void wake(Component& c);
    void goLive(Component& c);
    void goDead(Component& c);
    void enlist(Component& c);
    void appendRun(int tick, TickRun run, std::size_t at);
    void delist(Component& c);
    void runPendingStarts();
    void dispatch(Tick tick);
    void compact(Tick tick);
    void fixedSteps();
    void runDelayedRemovals();
    void processRemovals();
    void removeObject(SceneObject& object);
    void removeComponent(Component& c);
    void disableTree(SceneObject& object);
    void destroyTree(SceneObject& object);
    void releaseTree(SceneObject& object);
    std::unique_ptr<SceneObject> detach(SceneObject& object);
    void replaceScene(int index);
    bool removed(const SceneObject& object) const;

    Settings settings_;
    Time time_;
    Input input_;
    InputBackend* inputBackend_ = nullptr;
    Random random_;
    PrefStore* prefs_ = nullptr;
    Trace trace_;
    std::function<void(std::string_view)> logSink_;
    void (*retireHook_)(Component&) = nullptr;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    Scheduler scheduler_;
    SceneSource* scenes_ = nullptr;
    int activeScene_ = -1;
    std::optional<int> pendingScene_;
    bool quitRequested_ = false;
    double accumulator_ = 0;

    RecycledVector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Component*> lists_[static_cast<int>(Tick::Count)];
    // Each tick list in stretches of one class, each run by its class's own loop.
    struct Run {
        std::size_t begin;
        TickRun run;
    };
    std::vector<Run> runs_[static_cast<int>(Tick::Count)];
    std::size_t holes_[static_cast<int>(Tick::Count)] = {0, 0, 0};
    std::vector<Handle> pendingStarts_;
    std::vector<Handle> pendingRemovals_;
    std::vector<Handle> pendingComponentRemovals_;
    // The batches being worked through, kept so that their buffers serve every frame.
    std::vector<Handle> startingNow_, removingNow_, removingComponentsNow_;
    struct DelayedRemoval {
        Handle object;
        double at;
    };
    std::vector<DelayedRemoval> delayedRemovals_;
    int building_ = 0;
    std::uint64_t contactListenerEpoch_ = 0;
    std::uint64_t hierarchyEpoch_ = 0;
};

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    world_->attach(*this, std::move(owned), phasesOf<T>(), tickRunsOf<T>());
    return ref;
}

}  // namespace dm
