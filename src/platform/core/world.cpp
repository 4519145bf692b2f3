// The frame loop and the lifecycle of objects and components.
#include "platform/core/world.hpp"

#include "platform/core/scene_object.hpp"

#include <algorithm>
#include <stdexcept>

namespace dm {

namespace {
// Tick values serve as array indices here: lists_, runs_, holes_, a record's slots and the two
// tables below are all indexed this way.
int tickIndex(Tick t) { return static_cast<int>(t); }
// Entry i is the phase bit a component needs to join tick list i, so the order must follow the
// values of Tick, as must the order in kVirtualTicks.
constexpr std::uint32_t kTickPhase[] = {phase::Update, phase::FixedUpdate, phase::LateUpdate};

// Ticks walk components in memory order; half a cache line each is what a plain
// object with a vtable, a pointer and a float takes (with the heap's header).
struct WithOneFloat : Component {
    float value;
};
// The struct exists only for this check: a Component that grows past the limit stops the build
// instead of quietly spreading the tick lists over more memory.
static_assert(sizeof(WithOneFloat) <= 32, "a component with one float should fit a 32-byte block");

// Ticks of components whose exact class the world was not told.
template <Tick tick>
void runVirtualTick(const std::vector<Component*>& list, std::size_t from, std::size_t to) {
    // The list is indexed afresh on each turn because a callback may enlist components and make
    // the vector reallocate; iterators or a cached data pointer would dangle.
    for (std::size_t i = from; i < to; ++i) {
        Component* c = list[i];
        // delist leaves a null where a component was, also in the middle of a pass, so a component
        // switched off by an earlier callback is skipped.
        if (!c) continue;
        if constexpr (tick == Tick::Update)
            c->update();
        else if constexpr (tick == Tick::FixedUpdate)
            c->fixedUpdate();
        else
            c->lateUpdate();
    }
}
constexpr TickRuns kVirtualTicks{
    {&runVirtualTick<Tick::Update>, &runVirtualTick<Tick::FixedUpdate>, &runVirtualTick<Tick::LateUpdate>}};

// The returned pointer also serves as the identity of a stretch: appendRun compares it, so
// neighbours without runs of their own share one virtual stretch.
TickRun runOf(const ComponentRecord& r, int tick) { return (r.runs ? r.runs : &kVirtualTicks)->run[tick]; }

// Takes what `pending` holds and leaves it the spare buffer, so that batches of
// starts and removals reuse two buffers; a nested batch just finds no spare.
std::vector<Handle> takeBatch(std::vector<Handle>& pending, std::vector<Handle>& spare) {
    std::vector<Handle> batch;
    // With 3 handles pending and an empty spare of capacity 8, the batch ends up with the 3
    // handles and `pending` with the empty buffer of 8, ready for requests made while the batch is
    // worked through.
    batch.swap(spare);
    batch.clear();
    batch.swap(pending);
    return batch;
}

// Clearing keeps the capacity, which is what makes the buffer worth returning. Call it only when
// the loop over the batch is done.
void giveBack(std::vector<Handle>& batch, std::vector<Handle>& spare) {
    batch.clear();
    spare.swap(batch);
}
}  // namespace

World::World(Settings settings) : settings_(std::move(settings)) {
    time_.fixedDeltaTime_ = settings_.fixedStep;
    // The trace reads the clock through `this` at the time of each event, which relies on the
    // world staying at one address; it can't be copied.
    trace_.setClock([this] { return TraceClock{time_.frameCount_, time_.clock_, time_.realTime_}; });
    // Keeps ownedTasks_ equal to the tasks an object owns, so that switching it off can skip the
    // scheduler when the count is zero. The owner is resolved by handle because it may already be
    // gone.
    scheduler_.onOwnershipChange = [](Handle owner, int delta) {
        if (auto* o = static_cast<SceneObject*>(gHandles.resolve(owner))) o->ownedTasks_ += delta;
    };
}

World::~World() {
    // Tear down without callbacks: the world itself is going.
    scheduler_.onOwnershipChange = nullptr;
    // releaseTree calls this hook for each component, so it has to be cleared before the loop
    // below.
    retireHook_ = nullptr;
    // All handles are released while the trees still exist, so a destructor run by the clear below
    // that resolves a handle to another object gets null, not a half-destroyed one.
    for (auto& root : roots_) releaseTree(*root);
    roots_.clear();
}

PrefStore& World::prefs() const {
    if (!prefs_) throw std::logic_error("the world has no preference store");
    return *prefs_;
}

void World::setTimeScale(float scale) {
    // Negative scales count as a pause. Clamping comes before the comparison, so asking for -1
    // while already at 0 changes nothing and traces nothing.
    if (scale < 0) scale = 0;
    if (scale == time_.timeScale_) return;
    time_.timeScale_ = scale;
    traceEvent("timescale", {{"value", scale}});
}

void World::log(std::string_view text) {
    if (logSink_) logSink_(text);
    traceEvent("log", {{"text", text}});
}

// --- objects -------------------------------------------------------------

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& obj = *owned;
    // The parent link is a plain pointer; ownership lies in the parent's child list or in roots_.
    // The two must agree, since detach searches the list that parent_ points to.
    obj.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(owned));
    // Outside a build the object gets its active state at once, so components added later are
    // woken by attach. Inside one, it waits for the outermost end of the build.
    if (!building_) place(obj);
    return obj;
}

void World::attach(SceneObject& target, std::unique_ptr<Component> component, std::uint32_t phases,
                   const TickRuns* runs) {
    Component& c = *component;
    // The back pointers, record and ownership are all set before wake, because awake and onEnable
    // may already use the object, the time or the component's own handle.
    c.object_ = &target;
    c.time_ = &time_;
    if (phases & (phase::Collision | phase::Trigger)) ++contactListenerEpoch_;
    c.record_ = gComponentRecords.add(gHandles.allocate(&c), phases, runs);
    target.components_.push_back(std::move(component));
    // A component attached to an inactive object stays asleep until refreshActive or place finds
    // the object active.
    if (!building_ && target.activeInHierarchy_) wake(c);
}

void World::endBuild(SceneObject& root) {
    // Builds nest, and only the outermost end places anything. An inner root is therefore woken
    // only if it lies in the tree handed to that outermost call.
    if (--building_ < 0) throw std::logic_error("endBuild without beginBuild");
    if (!building_) place(root);
}

void World::endBuild(const std::vector<SceneObject*>& roots) {
    if (--building_ < 0) throw std::logic_error("endBuild without beginBuild");
    if (building_) return;
    std::vector<Handle> handles;
    for (SceneObject* r : roots) handles.push_back(r->handle_);
    // By handle: an awake callback may remove objects placed after it.
    for (Handle h : handles)
        if (auto* o = static_cast<SceneObject*>(gHandles.resolve(h))) place(*o);
}

SceneObject& World::instantiate(const ObjectTemplate& from, Vec3 position, Quat rotation, SceneObject* parent) {
    beginBuild();
    SceneObject* root = nullptr;
    try {
        root = &from.build(*this, parent);
        // The pose is set between building and placing, so awake callbacks already see the final
        // position and rotation.
        root->transform().setPositionAndRotation(position, rotation);
    } catch (...) {
        // Undoes beginBuild by hand, since endBuild would wake a half-built tree. A count left
        // above zero would keep later objects from being placed.
        --building_;
        throw;
    }
    endBuild(*root);
    // The reference still holds if an awake callback destroyed the new object, because destroy
    // only queues the removal.
    return *root;
}

SceneObject& World::instantiate(const ObjectTemplate& from, SceneObject* parent) {
    beginBuild();
    SceneObject* root = nullptr;
    try {
        root = &from.build(*this, parent);
    } catch (...) {
        --building_;
        throw;
    }
    endBuild(*root);
    return *root;
}

// Awake and enable, parents before children, components in order.
void World::place(SceneObject& obj) {
    bool parentActive = !obj.parent_ || obj.parent_->activeInHierarchy_;
    bool active = obj.activeSelf_ && parentActive;
    // Stored before any component is woken: wake reads it to decide on enabling, and the children
    // read it through parent_.
    obj.activeInHierarchy_ = active;
    if (active) {
        // Indexing and re-reading the size allow for callbacks that attach components. Those were
        // already woken by attach, and a second wake does nothing. If a callback deactivates the
        // object, the remaining components still get awake but are not enabled.
        for (std::size_t i = 0; i < obj.components_.size(); ++i) wake(*obj.components_[i]);
    }
    // Children are visited under an inactive object too, so that their activeInHierarchy_ is set
    // to false.
    for (std::size_t i = 0; i < obj.children_.size(); ++i) place(*obj.children_[i]);
}

void World::wake(Component& c) {
    if (!c.awoken_) {
        // Set before the call, so a callback that leads back here cannot run awake twice.
        c.awoken_ = true;
        if (c.phases() & phase::Awake) c.awake();
    }
    // A disabled component has had its awake by now but goes no further; setEnabled comes back
    // here later. One marked for removal can't go live again.
    if (c.enabled_ && !c.live_ && !c.removalPending_ && c.object_->activeInHierarchy_) goLive(c);
}

void World::goLive(Component& c) {
    // Set before onEnable so that a setEnabled(false) inside it finds a live component and runs
    // goDead in full.
    c.live_ = true;
    if (c.phases() & phase::OnEnable) c.onEnable();
    if (!c.live_) return;  // onEnable switched it off again
    // Only a component whose start has run joins the tick lists directly. A new one is queued, and
    // the flag keeps it to one queue entry however often it is switched off and on before its
    // start.
    if (c.started_) {
        enlist(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(c.handle());
    }
}

void World::goDead(Component& c) {
    if (!c.live_) return;
    // The state is cleared and the slots are freed before onDisable. If that callback enables the
    // component again, the new slots remain; delisting afterwards would take them away.
    c.live_ = false;
    delist(c);
    if (c.phases() & phase::OnDisable) c.onDisable();
}

void World::enlist(Component& c) {
    ComponentRecord& r = gComponentRecords[c.record_];
    for (int t = 0; t < tickIndex(Tick::Count); ++t) {
        // A slot of 0 or more means already listed, so a repeated enlist, for instance after a
        // start that toggled the component, adds no duplicate.
        if (!(r.phases & kTickPhase[t]) || r.slot[t] >= 0) continue;
        r.slot[t] = static_cast<std::int32_t>(lists_[t].size());
        appendRun(t, runOf(r, t), lists_[t].size());
        lists_[t].push_back(&c);
    }
}

// A component of the class that ends the list lengthens the last stretch.
void World::appendRun(int tick, TickRun run, std::size_t at) {
    auto& runs = runs_[tick];
    // With three components of class A listed, a fourth A at index 3 leaves the single run {0, A}
    // as it is, while a B at index 3 adds {3, B}.
    if (runs.empty() || runs.back().run != run) runs.push_back({at, run});
}

void World::delist(Component& c) {
    ComponentRecord& r = gComponentRecords[c.record_];
    for (int t = 0; t < tickIndex(Tick::Count); ++t) {
        if (r.slot[t] < 0) continue;
        // The entry is nulled rather than erased, so that the slots of other components and the
        // indices of a running pass stay valid. The hole count tells compact that there is work to
        // do.
        lists_[t][static_cast<std::size_t>(r.slot[t])] = nullptr;
        r.slot[t] = -1;
        ++holes_[t];
    }
}

void World::setActive(SceneObject& target, bool active) {
    if (target.activeSelf_ == active) return;
    target.activeSelf_ = active;
    // While building, only the wish is recorded; place works out the effective state later.
    if (building_) return;
    refreshActive(target, !target.parent_ || target.parent_->activeInHierarchy_);
}

void World::refreshActive(SceneObject& obj, bool parentActive) {
    bool active = obj.activeSelf_ && parentActive;
    // Callbacks run only where the effective state changes. Activating a parent whose child has
    // activeSelf_ false wakes the parent's components and leaves the child's alone.
    if (active != obj.activeInHierarchy_) {
        obj.activeInHierarchy_ = active;
        if (active) {
            for (std::size_t i = 0; i < obj.components_.size(); ++i) wake(*obj.components_[i]);
        } else {
            for (std::size_t i = 0; i < obj.components_.size(); ++i) goDead(*obj.components_[i]);
            // Deactivating an object stops its routines and scheduled calls. Disabling a single
            // component does not: goDead leaves the scheduler alone.
            if (obj.ownedTasks_ > 0) scheduler_.stopOwner(obj.handle_, obj.ownedTasks_);
        }
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) refreshActive(*obj.children_[i], active);
}

void World::setEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // On an inactive object the flag alone is enough, as wake reads it when the object becomes
    // active.
    if (building_ || !c.object_->activeInHierarchy_) return;
    if (enabled)
        wake(c);
    else
        goDead(c);
}

void World::setParent(SceneObject& child, SceneObject* parent) {
    // The walk starts at the new parent itself, so parenting an object to itself is refused too.
    // It comes before detach, so a refused move leaves the tree untouched.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == &child) throw std::logic_error("cannot parent '" + child.name() + "' under its own descendant");
    // The child goes to the end of its new list, even when the parent stays the same, which
    // changes its place in scene order.
    std::unique_ptr<SceneObject> owned = detach(child);
    child.parent_ = parent;
    ++hierarchyEpoch_;
    (parent ? parent->children_ : roots_).push_back(std::move(owned));
    // Moving an active child under an inactive parent disables it here, and moving it back out
    // enables it, without a change to activeSelf_.
    if (!building_) refreshActive(child, !parent || parent->activeInHierarchy_);
}

std::unique_ptr<SceneObject> World::detach(SceneObject& obj) {
    auto& siblings = obj.parent_ ? obj.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &obj; });
    if (it == siblings.end()) throw std::logic_error("object '" + obj.name() + "' is not where its parent says");
    // Ownership is taken out before the erase, which would otherwise delete the object. parent_
    // still names the old parent afterwards; the caller has to update it or let the object go.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void World::markSurvivesSceneLoads(SceneObject& target) {
    // The mark goes on the root because replaceScene looks only at top-level objects; the whole
    // tree around `target` therefore survives.
    SceneObject& root = target.transform().root().object();
    root.survivesSceneLoads_ = true;
}

// --- finding ---------------------------------------------------------------

namespace {
// Depth first in scene order, on the call stack: finding by tag runs every frame
// and should not touch the heap. False once `visit` asked to stop.
bool visitFrom(const RecycledVector<std::unique_ptr<SceneObject>>& level,
               const std::function<bool(SceneObject&)>& visit) {
    for (std::size_t i = 0; i < level.size(); ++i) {
        SceneObject& o = *level[i];
        // Skipping an object skips its whole subtree, so children of an object marked for removal
        // are not found either.
        if (!o.activeInHierarchy() || o.removalPending()) continue;
        if (!visit(o) || !visitFrom(o.children(), visit)) return false;
    }
    return true;
}
}  // namespace

void World::visitActive(const std::function<bool(SceneObject&)>& visit) const { visitFrom(roots_, visit); }

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    visitActive([&](SceneObject& o) {
        if (o.tag_ == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    visitActive([&](SceneObject& o) {
        if (o.tag_ == tag) out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* World::findByPath(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& root : roots_) {
        // Activity is not checked, so inactive objects can be found by path. If several roots
        // share a name, each is tried: for "A/B", a first A without a B does not end the search.
        if (root->name() != head || root->removalPending_) continue;
        if (slash == std::string_view::npos) return root.get();
        if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// --- removal -----------------------------------------------------------------

void World::destroy(SceneObject& target, float delay) {
    if (delay > 0) {
        // The time is on the scaled clock, so a pause holds the removal back. At clock 10 with a
        // delay of 0.5 it falls due at 10.5; until then the object isn't marked and can still be
        // found.
        delayedRemovals_.push_back({target.handle_, time_.clock_ + delay});
        return;
    }
    if (target.removalPending_) return;
    target.removalPending_ = true;
    pendingRemovals_.push_back(target.handle_);
}

void World::destroy(Component& target) {
    if (target.removalPending_) return;
    target.removalPending_ = true;
    pendingComponentRemovals_.push_back(target.handle());
}

void World::runDelayedRemovals() {
    if (delayedRemovals_.empty()) return;
    for (const DelayedRemoval& r : delayedRemovals_) {
        if (r.at > time_.clock_ + 1e-9) continue;
        if (auto* o = static_cast<SceneObject*>(gHandles.resolve(r.object))) destroy(*o);
    }
    // Tests the same limit as the loop above, so exactly the entries just handled are dropped,
    // along with those whose object has gone in the meantime.
    std::erase_if(delayedRemovals_, [&](const DelayedRemoval& r) {
        return r.at <= time_.clock_ + 1e-9 || !gHandles.resolve(r.object);
    });
}

void World::processRemovals() {
    // Callbacks on the way out may ask for more removals: keep going until none.
    while (!pendingRemovals_.empty() || !pendingComponentRemovals_.empty()) {
        std::vector<Handle> objects = takeBatch(pendingRemovals_, removingNow_);
        // Removing a parent releases the handles of its whole tree, so a child or component also
        // queued for removal no longer resolves and is skipped.
        for (Handle h : objects)
            if (auto* o = static_cast<SceneObject*>(gHandles.resolve(h))) removeObject(*o);
        giveBack(objects, removingNow_);
        std::vector<Handle> components = takeBatch(pendingComponentRemovals_, removingComponentsNow_);
        for (Handle h : components)
            if (auto* c = static_cast<Component*>(gHandles.resolve(h))) removeComponent(*c);
        giveBack(components, removingComponentsNow_);
    }
}

void World::disableTree(SceneObject& obj) {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) goDead(*obj.components_[i]);
    if (obj.ownedTasks_ > 0) scheduler_.stopOwner(obj.handle_, obj.ownedTasks_);
    for (std::size_t i = 0; i < obj.children_.size(); ++i) disableTree(*obj.children_[i]);
}

void World::destroyTree(SceneObject& obj) {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        // A component that was never awake, such as one on an object that stayed inactive, gets no
        // onDestroy.
        if (c.awoken_ && (c.phases() & phase::OnDestroy)) c.onDestroy();
    }
    for (std::size_t i = 0; i < obj.children_.size(); ++i) destroyTree(*obj.children_[i]);
}

void World::releaseTree(SceneObject& obj) {
    for (auto& c : obj.components_) {
        // Frees slots that a callback may have taken by enabling the component again after
        // disableTree had passed it. In the world's destructor, this is the only delisting.
        delist(*c);
        gHandles.release(c->handle());
        if (retireHook_) retireHook_(*c);
    }
    for (auto& child : obj.children_) releaseTree(*child);
    gHandles.release(obj.handle_);
}

void World::removeObject(SceneObject& obj) {
    obj.removalPending_ = true;
    // Each step covers the whole tree before the next begins: all onDisable calls, then all
    // onDestroy calls with every object still resolvable, then the handles. The tree is deleted
    // when `owned` leaves scope.
    disableTree(obj);
    destroyTree(obj);
    releaseTree(obj);
    std::unique_ptr<SceneObject> owned = detach(obj);
}

void World::removeComponent(Component& c) {
    if (c.phases() & (phase::Collision | phase::Trigger)) ++contactListenerEpoch_;
    goDead(c);
    scheduler_.stopComponent(c.handle());
    if (c.awoken_ && (c.phases() & phase::OnDestroy)) c.onDestroy();
    SceneObject& obj = *c.object_;
    delist(c);
    gHandles.release(c.handle());
    if (retireHook_) retireHook_(c);
    // Deletes the component, so `c` must not be used after this; that is why the object was
    // fetched from it beforehand.
    std::erase_if(obj.components_, [&](auto& p) { return p.get() == &c; });
}

// --- scenes --------------------------------------------------------------------

void World::loadScene(int index) { pendingScene_ = index; }

void World::loadSceneNow(int index) { replaceScene(index); }

void World::replaceScene(int index) {
    if (!scenes_ || index < 0 || index >= scenes_->sceneCount()) {
        log("scene " + std::to_string(index) + " is not in the build; staying in the current scene");
        return;
    }
    std::vector<Handle> leaving;
    for (auto& root : roots_)
        if (!root->survivesSceneLoads_) leaving.push_back(root->handle_);
    for (Handle h : leaving)
        if (auto* o = static_cast<SceneObject*>(gHandles.resolve(h))) destroy(*o);
    // Runs the old scene's last callbacks before activeScene_ changes, so they still see the old
    // index.
    processRemovals();
    delayedRemovals_.clear();
    activeScene_ = index;
    time_.levelLoadClock_ = time_.clock_;
    traceEvent("scene", {{"index", index}});
    // Survivors keep the front of roots_: with two of them left, the new scene's objects start at
    // index 2, and only those are placed.
    std::size_t firstNew = roots_.size();
    ++building_;
    scenes_->buildScene(*this, index);
    --building_;
    // Place by handle: an awake callback may remove or add top-level objects.
    std::vector<Handle> fresh;
    for (std::size_t i = firstNew; i < roots_.size(); ++i) fresh.push_back(roots_[i]->handle_);
    for (Handle h : fresh)
        if (auto* o = static_cast<SceneObject*>(gHandles.resolve(h))) place(*o);
    for (auto& s : systems_) s->sceneLoaded();
}

// --- the frame -------------------------------------------------------------------

void World::runPendingStarts() {
    // Starts queued by a start callback form another batch in this same call, so the queue is
    // empty on return.
    while (!pendingStarts_.empty()) {
        std::vector<Handle> batch = takeBatch(pendingStarts_, startingNow_);
        for (Handle h : batch) {
            auto* c = static_cast<Component*>(gHandles.resolve(h));
            if (!c) continue;
            c->startQueued_ = false;
            // A component switched off before its turn is dropped with its queue flag cleared, so
            // goLive can queue it again later.
            if (!c->live_ || c->started_) continue;
            // Set before start, so that a component toggled inside its own start is enlisted by
            // goLive instead of queued a second time.
            c->started_ = true;
            if (c->phases() & phase::Start) c->start();
            if (c->live_) enlist(*c);
        }
        giveBack(batch, startingNow_);
    }
}

void World::compact(Tick tick) {
    int t = tickIndex(tick);
    if (!holes_[t]) return;
    auto& list = lists_[t];
    // The runs are rebuilt from scratch because closing a hole can join stretches: A, null, A held
    // as {0, A}, {1, B}, {2, A} becomes the single run {0, A}.
    runs_[t].clear();
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c) continue;
        ComponentRecord& r = gComponentRecords[c->record_];
        r.slot[t] = static_cast<std::int32_t>(out);
        appendRun(t, runOf(r, t), out);
        list[out++] = c;
    }
    list.resize(out);
    holes_[t] = 0;
}

// In list order, stretch by stretch. Components enlisted during the pass (at n or
// later) wait for the next one.
void World::dispatch(Tick tick) {
    compact(tick);
    const int t = tickIndex(tick);
    const auto& list = lists_[t];
    const auto& runs = runs_[t];
    const std::size_t n = list.size();
    for (std::size_t k = 0; k < runs.size() && runs[k].begin < n; ++k) {
        // With n = 5 and runs at 0 and 3, the ranges are 0 to 3 and 3 to 5. A new class enlisted
        // meanwhile adds a run at 5, which the loop condition rejects; a component of the last
        // class adds none, and n cuts it off.
        const std::size_t end = k + 1 < runs.size() ? std::min(runs[k + 1].begin, n) : n;
        runs[k].run(list, runs[k].begin, end);
    }
}

void World::fixedSteps() {
    const double step = settings_.fixedStep;
    int steps = 0;
    // The time scale is read again for every step, so a callback that pauses the game ends the
    // loop. The small tolerance keeps rounding in the sums from losing a step that is due.
    while (time_.timeScale_ > 0 && accumulator_ + 1e-9 >= step && steps < settings_.maxStepsPerFrame) {
        // Repeated per step, so a component created in one step has its start before the next
        // step's FixedUpdate.
        runPendingStarts();
        time_.fixedTime_ += step;
        time_.inFixedStep_ = true;
        time_.refreshDelta();
        dispatch(Tick::FixedUpdate);
        for (auto& s : systems_) s->fixedStep(static_cast<float>(step));
        time_.inFixedStep_ = false;
        time_.refreshDelta();
        accumulator_ -= step;
        ++steps;
    }
    // Past the cap, the game slows down rather than spiralling.
    if (steps == settings_.maxStepsPerFrame) accumulator_ = std::min(accumulator_, step);
}

// Long frames are part of the contract (timers and repeating calls catch up, the
// physics runs its capped steps), but an endless or negative one has no meaning:
// it counts as the longest frame, or as none.
double World::clampFrameDelta(double realDelta) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(realDelta > 0)) return 0;
    return std::min(realDelta, kMaxFrameDelta);
}

void World::frame(double realDelta) {
    realDelta = clampFrameDelta(realDelta);
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = realDelta;
    // At scale 0.5 a 0.1 second frame moves the clock and the accumulator by 0.05 but realTime_ by
    // 0.1. The scale is read here once, so a change during the frame affects these sums from the
    // next one.
    time_.deltaTime_ = realDelta * time_.timeScale_;
    time_.refreshDelta();
    time_.realTime_ += realDelta;
    time_.clock_ += time_.deltaTime_;
    accumulator_ += time_.deltaTime_;

    input_.beginFrame();
    if (inputBackend_) inputBackend_->poll(input_, time_.realTime_);
    for (auto& s : systems_) s->beginFrame();

    fixedSteps();
    // Needed even after fixedSteps, which may have run no step or queued new starts in its last
    // one. A component created during Update waits until the next frame for its start, and so
    // misses this LateUpdate.
    runPendingStarts();
    dispatch(Tick::Update);
    scheduler_.run(schedulerClock());
    for (auto& s : systems_) s->advance(static_cast<float>(time_.deltaTime_));
    dispatch(Tick::LateUpdate);
    for (auto& s : systems_) s->draw();
    endOfFrame();
}

void World::endOfFrame() {
    runDelayedRemovals();
    processRemovals();
    if (pendingScene_) {
        int index = *pendingScene_;
        // Cleared before the load, so that a loadScene call from one of the new scene's awake
        // callbacks is kept for the next end of frame.
        pendingScene_.reset();
        replaceScene(index);
    }
}

// --- SceneObject and Component pieces that need the world ----------------------

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    handle_ = gHandles.allocate(this);
}

SceneObject::~SceneObject() = default;

// The record goes with the component, after every destructor of its class has run:
// those may still ask for the handle.
Component::~Component() {
    // A component that was never attached has no record to remove.
    if (record_ != ComponentRecords::kNone) gComponentRecords.remove(record_);
}

void SceneObject::setActive(bool active) { world_->setActive(*this, active); }

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) throw std::out_of_range("layer " + std::to_string(layer) + " out of range");
    layer_ = layer;
}

void SceneObject::reparent(SceneObject* newParent) { world_->setParent(*this, newParent); }

SceneObject* SceneObject::find(std::string_view path) const {
    // An empty rest means this object, so "Arm/" finds the same object as "Arm".
    if (path.empty() || path == ".") return const_cast<SceneObject*>(this);
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& c : children_) {
        if (c->name() != head || c->removalPending_) continue;
        if (slash == std::string_view::npos) return c.get();
        if (SceneObject* found = c->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
void Component::setEnabled(bool enabled) { world().setEnabled(*this, enabled); }
Input& Component::input() const { return world().input(); }
Random& Component::random() const { return world().random(); }
PrefStore& Component::prefs() const { return world().prefs(); }
void Component::log(std::string_view text) const { world().log(text); }

void Component::traceEvent(std::string_view name, std::initializer_list<TraceField> fields) const {
    Trace& trace = world().trace();
    // The path is built only when someone reads the trace.
    if (trace.active()) trace.event(name, object().path(), fields);
}

void Component::startRoutine(Routine routine) {
    // A routine belongs to an active object; an inactive one cannot run it.
    if (!object_->activeInHierarchy()) {
        log("routine not started: '" + object_->name() + "' is inactive");
        return;
    }
    World& w = world();
    w.scheduler_.start(object_->handle(), handle(), std::move(routine), w.schedulerClock());
}

void Component::stopAllRoutines() { world().scheduler_.stopComponent(handle()); }

void Component::invoke(std::string name, float delay, std::function<void()> call) {
    World& w = world();
    // The due time is absolute on the scaled clock: at 12 with a delay of 1.5 it is 13.5. The rate
    // of 0 marks a single call, where invokeRepeating passes its own.
    w.scheduler_.schedule(object_->handle(), handle(), std::move(name), w.time_.clock() + delay, 0, std::move(call));
}

void Component::invokeRepeating(std::string name, float delay, float rate, std::function<void()> call) {
    World& w = world();
    w.scheduler_.schedule(object_->handle(), handle(), std::move(name), w.time_.clock() + delay, rate, std::move(call));
}

void Component::cancelInvoke(std::string_view name) { world().scheduler_.cancel(handle(), name); }
void Component::cancelInvoke() { world().scheduler_.cancelAll(handle()); }
bool Component::isInvoking(std::string_view name) const { return world().scheduler_.isScheduled(handle(), name); }

SceneObject* Component::instantiate(const TemplateRef& from, Vec3 position, Quat rotation, Transform* parent) {
    // A missing template is logged and gives null, so callers must check the result.
    if (!from) {
        log("instantiate: no template set on '" + object_->name() + "'");
        return nullptr;
    }
    return &world().instantiate(*from.target, position, rotation, parent ? &parent->object() : nullptr);
}

void Component::destroy(SceneObject& target, float delay) { world().destroy(target, delay); }
void Component::destroy(Component& target) { world().destroy(target); }

}  // namespace dm
