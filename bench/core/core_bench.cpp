// How much a frame of the engine itself costs: dispatching Update to many objects, and starting and
// finishing many routines. Ends with the headline figures, one per line.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bench/common/alloc_counter.hpp"
#include "platform/core/runtime.hpp"

namespace {
using namespace fs;

// The overrides do next to no work, so the time measured is mostly the engine reaching them.
class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime * 90.0f; }
    void FixedUpdate() override { angle *= 0.999f; }
};

class Waiter : public Component {
public:
    int finished = 0;
    // Suspends twice, once for a frame and once for 0.01 s, which is shorter than the 1/60 s that
    // World::Frame advances.
    Routine Short() {
        co_await NextFrame();
        co_await WaitForSeconds(0.01);
        ++finished;
    }
};

struct World {
    // Points into the clock that rt owns, so it is valid only while rt lives. It is taken before
    // the move empties the unique_ptr.
    ManualClock* clock;
    std::unique_ptr<Runtime> rt;
    World() {
        auto c = std::make_unique<ManualClock>();
        clock = c.get();
        rt = std::make_unique<Runtime>(std::move(c), RuntimeOptions{1});
    }
    void Frame() {
        // Time moves first, so the frame that follows sees 1/60 s gone by.
        clock->Advance(1.0 / 60);
        rt->Frame();
    }
};

// Makes 2n spinners, a root and a child for each i, so 1000 gives the 2000 items reported below.
// Create takes no runtime argument; callers construct a World first.
void BuildSpinners(int n) {
    for (int i = 0; i < n; ++i) {
        auto& go = GameObject::Create("spinner");
        go.AddComponent<Spinner>();
        GameObject::Create("child", &go.transform()).AddComponent<Spinner>();
    }
}

void BM_UpdateDispatch1000(benchmark::State& state) {
    World w;
    BuildSpinners(1000);
    // One untimed frame keeps first-frame work out of the loop.
    w.Frame();
    for (auto _ : state) w.Frame();
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_UpdateDispatch1000);

void BM_Routines10000(benchmark::State& state) {
    World w;
    auto& waiter = GameObject::Create("waiter").AddComponent<Waiter>();
    for (auto _ : state) {
        // An iteration covers whole lifetimes: it starts 10000 routines, then runs frames until
        // none is left, so the next iteration begins with an empty list.
        for (int i = 0; i < 10000; ++i) waiter.StartRoutine(waiter.Short());
        while (Runtime::Current().routineCount() > 0) w.Frame();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Routines10000);

// Headline figures, measured directly so they print the same way every run.
void Headlines() {
    using Clock = std::chrono::steady_clock;
    {
        // The block ends this World before the next one is built.
        World w;
        BuildSpinners(1000);
        for (int i = 0; i < 10; ++i) w.Frame();
        const int frames = 600;
        // The counter is read outside the two clock readings, so reading it adds nothing to the
        // time.
        auto allocs0 = bench::AllocationCount();
        auto t0 = Clock::now();
        for (int i = 0; i < frames; ++i) w.Frame();
        auto t1 = Clock::now();
        auto allocs = bench::AllocationCount() - allocs0;
        bench::PrintFigure("update_dispatch_1000_objects_us_per_frame",
                           std::chrono::duration<double, std::micro>(t1 - t0).count() / frames);
        bench::PrintFigure("heap_allocs_per_frame_update_dispatch", static_cast<double>(allocs) / frames);
    }
    {
        World w;
        auto& waiter = GameObject::Create("waiter").AddComponent<Waiter>();
        // Warm the frame pool and the task list once.
        for (int i = 0; i < 10000; ++i) waiter.StartRoutine(waiter.Short());
        while (Runtime::Current().routineCount() > 0) w.Frame();
        auto allocs0 = bench::AllocationCount();
        auto t0 = Clock::now();
        for (int i = 0; i < 10000; ++i) waiter.StartRoutine(waiter.Short());
        int frames = 0;
        while (Runtime::Current().routineCount() > 0) {
            w.Frame();
            ++frames;
        }
        auto t1 = Clock::now();
        auto allocs = bench::AllocationCount() - allocs0;
        bench::PrintFigure("routines_10000_start_and_finish_ms", std::chrono::duration<double, std::milli>(t1 - t0).count());
        // The batch of starts counts as one more frame, since its allocations are in the total
        // too: if draining took 3 frames, the divisor is 4. It also keeps the divisor above zero.
        bench::PrintFigure("heap_allocs_per_frame_routines", static_cast<double>(allocs) / (frames + 1));
    }
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs last so that the headline figures end the output.
    Headlines();
    return 0;
}
