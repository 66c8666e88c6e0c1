#pragma once

// Times the engine and its floor in the same benchmark, after the same set-up: each iteration runs one
// engine step and one floor step, in alternating order, so that load on a shared machine, warm caches and
// threads already running fall on both sides alike. The benchmark's counters carry both times per step,
// their ratio and the items a step handles; FloorRatio.h prints them as medians over the repetitions.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace kmbench {

enum class StepClock {
    // CPU time of the calling thread: the engine's own work, unmoved by other processes on the machine.
    Thread,
    // Wall time: for work spread over several threads.
    Wall,
};

namespace sidebyside {

inline int64_t nowNanoseconds(StepClock clock) {
    timespec now{};
    clock_gettime(clock == StepClock::Thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

template <typename Step> int64_t timed(StepClock clock, Step& step) {
    const int64_t start = nowNanoseconds(clock);
    step();
    return nowNanoseconds(clock) - start;
}

// What timing an empty step costs (the clock reads themselves): the least of many tries. It is taken off
// every step, so that short steps do not look alike for the clock's sake.
inline int64_t clockOverhead(StepClock clock) {
    int64_t least = INT64_MAX;
    auto nothing = [] {};
    for (int i = 0; i < 200; ++i) {
        least = std::min(least, timed(clock, nothing));
    }
    return least;
}

} // namespace sidebyside

struct SideBySideTimes {
    int64_t engineNanoseconds = 0;
    int64_t floorNanoseconds = 0;
};

// engine and floor are callables doing one step of the same work; prepareEngine and prepareFloor run untimed
// before each step of their side (a state the step starts from).
template <typename PrepareEngine, typename Engine, typename PrepareFloor, typename Floor>
SideBySideTimes timePreparedSideBySide(benchmark::State& state, PrepareEngine&& prepareEngine, Engine&& engine,
                                       PrepareFloor&& prepareFloor, Floor&& floor,
                                       StepClock clock = StepClock::Thread) {
    // Untimed steps first: Mesa compiles code for new draw states during the first few frames.
    for (int warmUp = 0; warmUp < 8; ++warmUp) {
        prepareEngine();
        engine();
        prepareFloor();
        floor();
    }
    const int64_t overhead = sidebyside::clockOverhead(clock);
    SideBySideTimes times;
    auto engineStep = [&] {
        prepareEngine();
        times.engineNanoseconds += sidebyside::timed(clock, engine);
    };
    auto floorStep = [&] {
        prepareFloor();
        times.floorNanoseconds += sidebyside::timed(clock, floor);
    };
    bool engineFirst = true;
    for (auto _ : state) {
        if (engineFirst) {
            engineStep();
            floorStep();
        } else {
            floorStep();
            engineStep();
        }
        engineFirst = !engineFirst;
    }
    const int64_t steps = static_cast<int64_t>(state.iterations());
    times.engineNanoseconds = std::max<int64_t>(times.engineNanoseconds - overhead * steps, 0);
    times.floorNanoseconds = std::max<int64_t>(times.floorNanoseconds - overhead * steps, 0);
    return times;
}

template <typename Engine, typename Floor>
SideBySideTimes timeSideBySide(benchmark::State& state, Engine&& engine, Floor&& floor,
                               StepClock clock = StepClock::Thread) {
    auto nothing = [] {};
    return timePreparedSideBySide(state, nothing, engine, nothing, floor, clock);
}

// Sets the counters FloorRatio.h reads; itemsPerStep scales the per-item figures (sprites, actions, nodes).
inline void reportSideBySide(benchmark::State& state, int64_t itemsPerStep, const SideBySideTimes& times) {
    const auto steps = static_cast<double>(state.iterations());
    state.counters["engine_ns"] = static_cast<double>(times.engineNanoseconds) / steps;
    state.counters["floor_ns"] = static_cast<double>(times.floorNanoseconds) / steps;
    state.counters["ratio"] = times.floorNanoseconds > 0 ? static_cast<double>(times.engineNanoseconds) /
                                                               static_cast<double>(times.floorNanoseconds)
                                                         : 0.0;
    state.counters["items"] = static_cast<double>(itemsPerStep);
    state.SetItemsProcessed(state.iterations() * itemsPerStep);
}

template <typename Engine, typename Floor>
void runSideBySide(benchmark::State& state, int64_t itemsPerStep, Engine&& engine, Floor&& floor,
                   StepClock clock = StepClock::Thread) {
    reportSideBySide(state, itemsPerStep, timeSideBySide(state, engine, floor, clock));
}

// Whether allocations during the timed steps fail the benchmark or are only shown (where Mesa may compile
// shader code, with LLVM, which allocates, at a new draw state).
enum class Allocations { MustBeNone, Shown };

// runSideBySide that also counts what the timed steps allocate through the program's allocation counter
// (AllocationCounter.h); the count is the "allocations" counter.
template <typename Engine, typename Floor>
void runSideBySideCountingAllocations(benchmark::State& state, int64_t itemsPerStep,
                                      const std::atomic<uint64_t>& allocationCount, Allocations rule,
                                      Engine&& engine, Floor&& floor) {
    const uint64_t before = allocationCount.load();
    const SideBySideTimes times = timeSideBySide(state, engine, floor);
    const uint64_t allocations = allocationCount.load() - before;
    reportSideBySide(state, itemsPerStep, times);
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0 && rule == Allocations::MustBeNone) {
        state.SkipWithError("the timed steps allocated");
    }
}

} // namespace kmbench
