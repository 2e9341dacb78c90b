#pragma once
// Inside the runtime: the list of running routines and the passes that resume them.
#include <memory>
#include <vector>

#include "platform/core/routine.hpp"

namespace fs {

class Component;

namespace detail {
struct RoutineTask {
    Routine root;
    Routine::Handle leaf;  // the innermost routine of the chain: the one actually waiting
    Component* owner = nullptr;
    RoutineId id = 0;
    int slot = -1;
    int running = 0;
    bool stopRequested = false;
};
}  // namespace detail

struct RoutineScheduler {
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    void StopEverything();
    // Phase 4 of the frame: time, next-frame and condition waits. Phase 7: end-of-frame waits.
    void ResumeWaiting();
    void ResumeEndOfFrame();
    int count() const { return live_; }

private:
    void Run(detail::RoutineTask& task);
    void Finish(detail::RoutineTask& task);
    void Compact();

    std::vector<detail::RoutineTask*> active_;  // in start order; finished ones leave a null
    std::vector<std::unique_ptr<detail::RoutineTask>> storage_;
    std::vector<detail::RoutineTask*> free_;
    RoutineId nextId_ = 0;
    int live_ = 0;
    int holes_ = 0;
    int passes_ = 0;
};

}  // namespace fs
