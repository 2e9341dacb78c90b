/*
 * Runs routines as pooled coroutine frames, with a task tracking each started one. A task owns its
 * outermost routine and points at the leaf, the innermost frame being awaited; awaiting a child
 * moves the leaf down and the child's end moves it back up. Start runs a routine to its first
 * wait, then ResumeWaiting and ResumeEndOfFrame resume leaves whose waits are over. Finished tasks
 * leave null holes in active_, closed only when no pass is walking it. The frame pool and the
 * end-of-frame flag are global and unlocked, so one thread must do it all.
 */
#include "platform/core/routine.hpp"

#include <algorithm>
#include <array>
#include <new>

#include "platform/core/log.hpp"
#include "platform/core/routine_scheduler.hpp"
#include "platform/core/time.hpp"

namespace fs {

// ---- frame pool -------------------------------------------------------------------------------
// Coroutine frames are recycled by size class; a frame never returns to the heap until exit.
namespace {
constexpr std::size_t kMinClass = 64;
constexpr int kClasses = 9;  // 64 .. 16384 bytes

struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses>& FreeLists() {
    static std::array<FreeBlock*, kClasses> lists{};
    return lists;
}
// 64 KB of frames of a class (at least four).
int SlabFrames(int cls) { return static_cast<int>(std::max<std::size_t>(4, (std::size_t{64} << 10) / (kMinClass << cls))); }
// A new slab of frames of the class, all but the first `kept` of them threaded onto its free list;
// returns the slab's start.
unsigned char* NewSlab(int cls, int kept) {
    auto* slab = static_cast<unsigned char*>(::operator new((kMinClass << cls) * static_cast<std::size_t>(SlabFrames(cls))));
    FreeBlock*& head = FreeLists()[static_cast<size_t>(cls)];
    for (int i = kept; i < SlabFrames(cls); ++i) {
        auto* block = reinterpret_cast<FreeBlock*>(slab + (kMinClass << cls) * static_cast<std::size_t>(i));
        block->next = head;
        head = block;
    }
    return slab;
}
// Rounds up to a power of two: 64 bytes gives class 0, 65 gives class 1 (128 bytes), and 16385
// gives -1, which sends the frame to the heap.
int ClassOf(std::size_t size) {
    std::size_t cls = kMinClass;
    for (int i = 0; i < kClasses; ++i, cls <<= 1)
        if (size <= cls) return i;
    return -1;
}
}  // namespace

namespace detail {
void* AllocateRoutineFrame(std::size_t size) {
    int cls = ClassOf(size);
    if (cls < 0) return ::operator new(size);
    auto& head = FreeLists()[static_cast<size_t>(cls)];
    if (head) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    // A new high-water mark of live routines: a slab of frames of the class at once, so that a
    // crowded fight reaches its size in a handful of allocations, early.
    return NewSlab(cls, 1);
}

void ReserveRoutineFrames() {
    for (int cls = 0; cls < kClasses; ++cls) {
        auto& head = FreeLists()[static_cast<size_t>(cls)];
        int free = 0;
        // Counting stops at one slab's worth. A class short by even one frame gets a whole new
        // slab, so 1000 free 64-byte frames become 2024.
        for (FreeBlock* b = head; b && free < SlabFrames(cls); b = b->next) ++free;
        if (free >= SlabFrames(cls)) continue;
        NewSlab(cls, 0);
    }
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    int cls = ClassOf(size);
    if (cls < 0) {
        ::operator delete(frame);
        return;
    }
    auto* block = static_cast<FreeBlock*>(frame);
    auto& head = FreeLists()[static_cast<size_t>(cls)];
    block->next = head;
    head = block;
}

// The exception ends here. The coroutine then reaches its final suspend as after a normal return,
// so a routine awaiting it goes on.
void ReportRoutineException(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error("a routine stopped on an exception: ", e.what());
    } catch (...) {
        Log::Error("a routine stopped on an unknown exception");
    }
}

void BeginWait(RoutineWait& wait, WaitKind kind, double seconds) {
    wait.kind = kind;
    wait.frame = Time::frameCount;
    wait.predicate = nullptr;
    wait.context = nullptr;
    wait.heldSeconds = -1.0;
    if ((kind == WaitKind::RealTime || kind == WaitKind::ScaledTime) && resumingAtEndOfFrame) {
        wait.heldSeconds = seconds;
        wait.until = 0.0;
        return;
    }
    if (kind == WaitKind::RealTime) wait.until = Time::unscaledTimeAsDouble + seconds;
    else if (kind == WaitKind::ScaledTime) wait.until = Time::timeAsDouble + seconds;
    else wait.until = 0.0;
}
}  // namespace detail

// ---- chaining -----------------------------------------------------------------------------------
std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    auto& child = handle_.promise();
    child.parent = awaiting;
    child.task = awaiting.promise().task;
    // Later passes must look at the child's wait, not the parent's. Returning the handle starts
    // the child at once, without deepening the stack.
    if (child.task) child.task->leaf = handle_;
    return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // The leaf goes back to the parent before it resumes, so that its next wait is the one
    // checked. A root has no parent: the no-op handle returns control to Run, which sees it done.
    if (p.parent) {
        if (p.task) p.task->leaf = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

// ---- scheduler ----------------------------------------------------------------------------------
namespace {
// Time waits allow for the rounding of a clock stepped in fractions of a second.
constexpr double kTimeSlack = 1e-6;

bool Satisfied(detail::RoutineWait& w) {
    using detail::WaitKind;
    // A wait of 0.5 s begun at the end of frame 10 gets its deadline in frame 11: at time 4.0 that
    // is 4.5, and the earliest it can end is frame 12.
    if (w.heldSeconds >= 0.0 && Time::frameCount > w.frame) {
        // The first frame after the one it began at the end of: its seconds start now.
        w.until = (w.kind == WaitKind::RealTime ? Time::unscaledTimeAsDouble : Time::timeAsDouble) + w.heldSeconds;
        w.frame = Time::frameCount;
        w.heldSeconds = -1.0;
        return false;
    }
    if (w.heldSeconds >= 0.0) return false;
    switch (w.kind) {
        case WaitKind::None: return true;
        case WaitKind::RealTime: return Time::frameCount > w.frame && Time::unscaledTimeAsDouble + kTimeSlack >= w.until;
        case WaitKind::ScaledTime: return Time::frameCount > w.frame && Time::timeAsDouble + kTimeSlack >= w.until;
        case WaitKind::NextFrame: return Time::frameCount > w.frame;
        case WaitKind::EndOfFrame: return false;
        case WaitKind::Until: return w.predicate(w.context);
    }
    return false;
}
}  // namespace

RoutineScheduler::RoutineScheduler() {
    // Room for a crowded fight's routines from the start: its first hits allocate nothing.
    constexpr size_t kTasks = 256;
    storage_.reserve(kTasks);
    free_.reserve(kTasks);
    active_.reserve(kTasks * 2);
    // Tasks are held by pointer because promises keep their address, which must survive storage_
    // growing.
    for (size_t i = 0; i < kTasks; ++i) storage_.push_back(std::make_unique<detail::RoutineTask>());
    for (size_t i = kTasks; i-- > 0;) free_.push_back(storage_[i].get());
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid() || routine.done()) return 0;
    detail::RoutineTask* task;
    if (!free_.empty()) {
        task = free_.back();
        free_.pop_back();
    } else {
        storage_.push_back(std::make_unique<detail::RoutineTask>());
        task = storage_.back().get();
    }
    task->root = std::move(routine);
    task->leaf = task->root.handle();
    task->leaf.promise().task = task;
    task->owner = owner;
    task->id = ++nextId_;
    task->stopRequested = false;
    task->running = 0;
    task->slot = static_cast<int>(active_.size());
    active_.push_back(task);
    ++live_;
    // Read before Run, which may finish the task and put it on the free list.
    RoutineId id = task->id;
    // A routine started from one resumed at the end of a frame runs as if started in the frame.
    const bool atEnd = detail::resumingAtEndOfFrame;
    detail::resumingAtEndOfFrame = false;
    Run(*task);
    detail::resumingAtEndOfFrame = atEnd;
    return id;
}

void RoutineScheduler::Run(detail::RoutineTask& task) {
    ++task.running;
    // Cleared before resuming: the next co_await writes its new wait during the resume, and
    // clearing afterwards would erase it.
    task.leaf.promise().wait.kind = detail::WaitKind::None;
    task.leaf.resume();
    --task.running;
    // Frames can be destroyed only once the coroutine is off the call stack, so a stop asked for
    // while it runs is carried out here, after it has suspended again.
    if (task.running == 0 && (task.stopRequested || task.root.done())) Finish(task);
}

void RoutineScheduler::Finish(detail::RoutineTask& task) {
    task.root = Routine{};  // destroys the whole chain of frames
    task.leaf = {};
    task.owner = nullptr;
    // A hole rather than an erase, since a pass may be indexing active_ right now.
    active_[static_cast<size_t>(task.slot)] = nullptr;
    task.slot = -1;
    ++holes_;
    --live_;
    free_.push_back(&task);
    if (passes_ == 0) Compact();
}

void RoutineScheduler::Stop(RoutineId id) {
    if (id == 0) return;
    for (auto* task : active_) {
        if (task && task->id == id) {
            // A routine that stops itself still runs on to its next wait before it ends.
            if (task->running) task->stopRequested = true;
            else Finish(*task);
            return;
        }
    }
}

void RoutineScheduler::StopAll(const Component* owner) {
    ++passes_;
    for (size_t i = 0; i < active_.size(); ++i) {
        auto* task = active_[i];
        if (!task || task->owner != owner) continue;
        if (task->running) task->stopRequested = true;
        else Finish(*task);
    }
    --passes_;
    if (passes_ == 0) Compact();
}

void RoutineScheduler::StopEverything() {
    ++passes_;
    for (auto* task : active_)
        if (task && !task->running) Finish(*task);
    --passes_;
    Compact();
}

void RoutineScheduler::ResumeWaiting() {
    ++passes_;
    // Indexing against the live size lets a resumed routine start others: the append may move the
    // vector, and the newcomers are visited in this same pass. Their time waits still hold, as
    // those need a later frame.
    for (size_t i = 0; i < active_.size(); ++i) {
        auto* task = active_[i];
        if (!task || task->running || task->stopRequested) continue;
        auto& wait = task->leaf.promise().wait;
        if (Satisfied(wait)) Run(*task);
    }
    --passes_;
    Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++passes_;
    detail::resumingAtEndOfFrame = true;
    for (size_t i = 0; i < active_.size(); ++i) {
        auto* task = active_[i];
        if (!task || task->running || task->stopRequested) continue;
        // A routine that waits for the end of the frame again is not met twice, its slot being
        // behind the loop; one started during the pass is still ahead, so its end-of-frame wait
        // ends now.
        if (task->leaf.promise().wait.kind == detail::WaitKind::EndOfFrame) Run(*task);
    }
    detail::resumingAtEndOfFrame = false;
    --passes_;
    Compact();
}

// Slides tasks down in place and in order, so routines keep resuming in the order they were
// started: A, hole, C becomes A, C, with C's slot now 1. Finish relies on that slot.
void RoutineScheduler::Compact() {
    if (holes_ == 0 || passes_ > 0) return;
    size_t w = 0;
    for (auto* task : active_) {
        if (!task) continue;
        task->slot = static_cast<int>(w);
        active_[w++] = task;
    }
    active_.resize(w);
    holes_ = 0;
}

}  // namespace fs
