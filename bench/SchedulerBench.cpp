// One scheduler frame with N per-frame updates and M timers, against N plain virtual update calls (the
// floor). The frame step must not allocate: every allocation made during the timed frames is counted.
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace gannet;

namespace {

class Target : public GNObject {
public:
    void update(float dt) override { mTotal += dt; }
    void tick(float elapsed) { mTotal += elapsed; }
    float total() const { return mTotal; }

private:
    float mTotal = 0.0f;
};

std::vector<std::unique_ptr<Target>> makeTargets(int64_t count) {
    std::vector<std::unique_ptr<Target>> targets;
    for (int64_t i = 0; i < count; ++i) {
        targets.push_back(std::make_unique<Target>());
    }
    return targets;
}

} // namespace

static void BM_Floor_VirtualUpdate(benchmark::State& state) {
    auto targets = makeTargets(state.range(0));
    std::vector<GNObject*> calls;
    for (auto& target : targets) {
        calls.push_back(target.get());
    }
    for (auto _ : state) {
        for (GNObject* object : calls) {
            object->update(0.016f);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor_VirtualUpdate)->Arg(1000);

static void BM_SchedulerFrame(benchmark::State& state) {
    const int64_t updates = state.range(0);
    const int64_t timers = state.range(1);
    auto targets = makeTargets(updates > timers ? updates : timers);
    auto* scheduler = new GNScheduler();
    for (int64_t i = 0; i < updates; ++i) {
        // Spread over the three priority lists.
        scheduler->scheduleUpdateForTarget(targets[i].get(), static_cast<int32_t>(i % 3) - 1, false);
    }
    for (int64_t i = 0; i < timers; ++i) {
        // Interval 0: every timer fires on every frame.
        scheduler->scheduleSelector(gnScheduleSelector(&Target::tick), targets[i].get(), 0.0f, false);
    }
    scheduler->update(0.016f); // starts the timers

    const uint64_t allocationsBefore = kmbench::allocationCount.load();
    for (auto _ : state) {
        scheduler->update(0.016f);
        benchmark::ClobberMemory();
    }
    const uint64_t allocations = kmbench::allocationCount.load() - allocationsBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("the frame step allocated");
    }
    delete scheduler;
}
BENCHMARK(BM_SchedulerFrame)->Args({1000, 0})->Args({1000, 100})->Args({1000, 1000});

// Prints each scheduler frame's time against the floor with the same number of updates.
int main(int argc, char** argv) {
    const int status = kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name.rfind("BM_SchedulerFrame/", 0) == 0
                   ? "BM_Floor_VirtualUpdate/" + kmbench::firstArgumentOf(name)
                   : std::string();
    });
    GNPoolManager::purgePoolManager();
    return status;
}
