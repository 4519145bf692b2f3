// Runs routines and delayed or repeating calls, each owned by a scene object.
#pragma once

#include "platform/core/handle.hpp"
#include "platform/core/routine.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

struct SchedulerClock {
    double game = 0;
    double real = 0;
    std::int64_t frame = 0;
};

class Scheduler {
public:
    ~Scheduler();

    // Runs the routine at once up to its first wait. Returns false when it finished
    // without waiting (nothing is kept).
    bool start(Handle owner, Handle component, Routine routine, const SchedulerClock& now);
    void schedule(Handle owner, Handle component, std::string name, double due, double rate,
                  std::function<void()> call);

    // Resumes the routines whose waits are over, then runs the calls that are due.
    void run(const SchedulerClock& now);

    // Ends everything the owner has (its object was removed or deactivated): the
    // `held` routines and calls it holds (what onOwnershipChange told it).
    void stopOwner(Handle owner, int held);
    void stopComponent(Handle component);
    void cancel(Handle component, std::string_view name);
    void cancelAll(Handle component);
    bool isScheduled(Handle component, std::string_view name) const;

    std::size_t routineCount() const;
    std::size_t callCount() const;
    // Owners learn how many tasks they hold, so that stopping is free for most.
    std::function<void(Handle owner, int delta)> onOwnershipChange;

private:
    struct Task {
        Handle owner;
        Handle component;
        Routine::Handle coroutine;
        WaitKind kind = WaitKind::None;
        double wakeAt = 0;
        std::int64_t readyFrame = 0;
        bool dead = false;
        bool running = false;         // its frame is on the stack right now
        bool stopRequested = false;   // destroy once it suspends
    };
    struct Call {
        Handle owner;
        Handle component;
        std::string name;
        double due = 0;
        double rate = 0;  // <= 0: once
        std::function<void()> call;
        bool dead = false;
    };
    // Resumes one routine; false when it is over (finished, failed or stopped).
    bool resume(std::size_t index, const SchedulerClock& now);
    void arm(Task& task, const SchedulerClock& now);
    void kill(Task& task);
    void kill(Call& call);
    void stopTask(Task& task);
    void stopTasks(auto&& match);
    void sweep();

    std::vector<Task> tasks_;
    std::vector<Call> calls_;
    int busy_ = 0;  // > 0 while resuming or running calls: no sweeping then
    // Which list holds dead entries to sweep: routines end every frame, calls seldom.
    bool deadTasks_ = false;
    bool deadCalls_ = false;
};

}  // namespace dm
