// Routine and call bookkeeping. A wait of t resumes in the first frame in which at
// least t has passed since it began; never in the frame it began.
#include "platform/core/scheduler.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace dm {

namespace {
// Clocks are sums of frame times; this absorbs their rounding so that twelve
// frames of 1/60 s count as the 0.2 s they are.
constexpr double kClockSlack = 1e-9;
}  // namespace

Scheduler::~Scheduler() {
    for (Task& t : tasks_)
        if (t.coroutine) t.coroutine.destroy();
}

void Scheduler::arm(Task& task, const SchedulerClock& now) {
    Wait w = task.coroutine.promise().wait;
    task.kind = w.kind;
    task.readyFrame = now.frame + 1;
    if (w.kind == WaitKind::GameTime) task.wakeAt = now.game + w.seconds;
    if (w.kind == WaitKind::RealTime) task.wakeAt = now.real + w.seconds;
}

void Scheduler::kill(Task& task) {
    if (task.dead) return;
    task.dead = true;
    deadTasks_ = true;
    if (onOwnershipChange) onOwnershipChange(task.owner, -1);
}

void Scheduler::kill(Call& call) {
    if (call.dead) return;
    call.dead = true;
    deadCalls_ = true;
    if (onOwnershipChange) onOwnershipChange(call.owner, -1);
}

bool Scheduler::start(Handle owner, Handle component, Routine routine, const SchedulerClock& now) {
    Routine::Handle h = routine.release();
    if (!h) return false;
    tasks_.push_back({owner, component, h});
    if (onOwnershipChange) onOwnershipChange(owner, +1);
    return resume(tasks_.size() - 1, now);
}

bool Scheduler::resume(std::size_t index, const SchedulerClock& now) {
    Routine::Handle h = tasks_[index].coroutine;
    tasks_[index].running = true;
    ++busy_;
    h.resume();
    --busy_;
    // Only now, with the coroutine suspended, may its frame be destroyed.
    Task& task = tasks_[index];
    task.running = false;
    std::exception_ptr error = h.promise().error;
    if (h.done() || task.stopRequested || error) {
        h.destroy();
        task.coroutine = {};
        kill(task);
        if (error) std::rethrow_exception(error);
        return false;
    }
    arm(task, now);
    return true;
}

void Scheduler::schedule(Handle owner, Handle component, std::string name, double due, double rate,
                         std::function<void()> call) {
    calls_.push_back({owner, component, std::move(name), due, rate, std::move(call)});
    if (onOwnershipChange) onOwnershipChange(owner, +1);
}

namespace {
// A rate too small to move a due time this far along the clock would owe calls
// for ever; such a call resumes just after now instead.
double nextDue(const auto& call, double now) {
    double next = call.due + call.rate;
    if (next > call.due) return next;
    return std::nextafter(now + kClockSlack, std::numeric_limits<double>::infinity());
}
}  // namespace

void Scheduler::run(const SchedulerClock& now) {
    ++busy_;
    const std::size_t taskCount = tasks_.size();
    for (std::size_t i = 0; i < taskCount; ++i) {
        Task& t = tasks_[i];
        if (t.dead || now.frame < t.readyFrame) continue;
        bool due = t.kind == WaitKind::NextFrame ||
                   (t.kind == WaitKind::GameTime && now.game + kClockSlack >= t.wakeAt) ||
                   (t.kind == WaitKind::RealTime && now.real + kClockSlack >= t.wakeAt);
        if (due) resume(i, now);
    }
    const std::size_t callCount = calls_.size();
    for (std::size_t i = 0; i < callCount; ++i) {
        // Catch up: a repeating call owed several times runs several times.
        while (!calls_[i].dead && now.game + kClockSlack >= calls_[i].due) {
            std::function<void()> fn = calls_[i].call;  // the call may schedule more
            if (calls_[i].rate > 0)
                calls_[i].due = nextDue(calls_[i], now.game);
            else
                kill(calls_[i]);
            fn();
        }
    }
    --busy_;
    sweep();
}

void Scheduler::stopTask(Task& t) {
    if (t.running) {
        t.stopRequested = true;
        return;
    }
    t.coroutine.destroy();
    t.coroutine = {};
    kill(t);
}

void Scheduler::stopTasks(auto&& match) {
    for (Task& t : tasks_)
        if (!t.dead && match(t)) stopTask(t);
}

void Scheduler::stopOwner(Handle owner, int held) {
    // Routines first, then calls, each in the order they were made, stopping once
    // all `held` are found: a shot's routine lies early among the sight tests that
    // re-arm every few frames, and a shot holds no calls, so most of both lists is
    // never read.
    std::size_t t = 0, c = 0;
    for (; held > 0 && t < tasks_.size(); ++t) {
        if (tasks_[t].dead || tasks_[t].owner != owner) continue;
        stopTask(tasks_[t]);
        --held;
    }
    for (; held > 0 && c < calls_.size(); ++c) {
        if (calls_[c].dead || calls_[c].owner != owner) continue;
        kill(calls_[c]);
        --held;
    }
    // The count comes from the owner's own bookkeeping (onOwnershipChange); a wrong
    // one would leave a routine running for a removed object.
    assert(std::none_of(tasks_.begin() + static_cast<std::ptrdiff_t>(t), tasks_.end(),
                        [&](const Task& x) { return !x.dead && x.owner == owner; }));
    assert(std::none_of(calls_.begin() + static_cast<std::ptrdiff_t>(c), calls_.end(),
                        [&](const Call& x) { return !x.dead && x.owner == owner; }));
    // The dead entries go at the end of the next run, once for all the removals
    // of a frame, instead of compacting both lists for every removed object.
}

void Scheduler::stopComponent(Handle component) {
    stopTasks([&](const Task& t) { return t.component == component; });
    cancelAll(component);
}

void Scheduler::cancel(Handle component, std::string_view name) {
    for (Call& c : calls_)
        if (c.component == component && c.name == name) kill(c);
}

void Scheduler::cancelAll(Handle component) {
    for (Call& c : calls_)
        if (c.component == component) kill(c);
}

bool Scheduler::isScheduled(Handle component, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.dead && c.component == component && c.name == name; });
}

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.dead; }));
}

std::size_t Scheduler::callCount() const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.dead; }));
}

void Scheduler::sweep() {
    if (busy_ > 0) return;
    if (deadTasks_) std::erase_if(tasks_, [](const Task& t) { return t.dead; });
    if (deadCalls_) std::erase_if(calls_, [](const Call& c) { return c.dead; });
    deadTasks_ = deadCalls_ = false;
}

}  // namespace dm
