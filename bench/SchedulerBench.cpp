// One scheduler frame with N per-frame updates and M timers that fire every frame, run side by side with
// the same calls made from plain vectors: N virtual updates and M member calls through their pointers
// (the floor). Both sides must have handed every target the same time. The frame step must not allocate:
// every allocation made during the timed frames is counted.
#include "gannet/base/GNPoolManager.h"
#include "gannet/base/GNScheduler.h"

#include "support/AllocationCounter.h"
#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace gannet;

namespace {

constexpr float kFrameTime = 0.016f;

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

static void BM_SchedulerFrame(benchmark::State& state) {
    const int64_t updates = state.range(0);
    const int64_t timers = state.range(1);
    const int64_t targetCount = updates > timers ? updates : timers;
    auto engineTargets = makeTargets(targetCount);
    auto floorTargets = makeTargets(targetCount);
    auto* scheduler = new GNScheduler();
    for (int64_t i = 0; i < updates; ++i) {
        // Spread over the three priority lists.
        scheduler->scheduleUpdateForTarget(engineTargets[static_cast<size_t>(i)].get(), static_cast<int32_t>(i % 3) - 1,
                                           false);
    }
    for (int64_t i = 0; i < timers; ++i) {
        // Interval 0: every timer fires on every frame.
        scheduler->scheduleSelector(gnScheduleSelector(&Target::tick), engineTargets[static_cast<size_t>(i)].get(),
                                    0.0f, false);
    }
    std::vector<GNObject*> floorUpdates;
    for (int64_t i = 0; i < updates; ++i) {
        floorUpdates.push_back(floorTargets[static_cast<size_t>(i)].get());
    }
    const SEL_SCHEDULE tick = gnScheduleSelector(&Target::tick);
    std::vector<GNObject*> floorTimers;
    for (int64_t i = 0; i < timers; ++i) {
        floorTimers.push_back(floorTargets[static_cast<size_t>(i)].get());
    }
    // The first frame starts the timers; the floor's first frame matches it below.
    scheduler->update(kFrameTime);
    for (GNObject* object : floorUpdates) {
        object->update(kFrameTime);
    }

    kmbench::runSideBySideCountingAllocations(
        state, updates + timers, kmbench::allocationCount, kmbench::Allocations::MustBeNone,
        [&] { scheduler->update(kFrameTime); },
        [&] {
            for (GNObject* object : floorUpdates) {
                object->update(kFrameTime);
            }
            for (GNObject* object : floorTimers) {
                (object->*tick)(kFrameTime);
            }
            benchmark::ClobberMemory();
        });
    for (int64_t i = 0; i < targetCount; ++i) {
        if (engineTargets[static_cast<size_t>(i)]->total() != floorTargets[static_cast<size_t>(i)]->total()) {
            state.SkipWithError("a target was handed another time than the floor's");
            break;
        }
    }
    delete scheduler;
}
BENCHMARK(BM_SchedulerFrame)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000, 100})
    ->Args({1000, 1000})
    ->Repetitions(5);

int main(int argc, char** argv) {
    const int status = kmbench::runWithFloorRatios(argc, argv);
    GNPoolManager::purgePoolManager();
    return status;
}
