// Posting N tasks to the main-thread queue from 1 and from 4 threads and running them in one frame, side by
// side with the same work on a plain mutex-guarded vector of tasks (the floor). The posting threads are
// made once, before either side runs, and post for both; wall time, as the work is spread over threads.
// Every task posted must have run.
#include "service/core/Framework.h"

#include "support/FloorRatio.h"
#include "support/Posters.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace {

struct MutexGuardedTasks {
    std::mutex mutex;
    std::vector<std::function<void()>> tasks;
    std::vector<std::function<void()>> running;

    void post(std::function<void()> task) {
        std::lock_guard<std::mutex> lock(mutex);
        tasks.push_back(std::move(task));
    }
    void run() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            running.swap(tasks);
        }
        for (auto& task : running) {
            task();
        }
        running.clear();
    }
};

} // namespace

static void BM_MainThreadQueue(benchmark::State& state) {
    const int64_t count = state.range(0);
    kmbench::Posters posters(state.range(1));
    MutexGuardedTasks floorQueue;
    std::atomic<int64_t> engineRan{0};
    std::atomic<int64_t> floorRan{0};
    const std::function<void()> postToEngine = [&engineRan] {
        mvutil::Framework::runOnMainThread([&engineRan] { engineRan.fetch_add(1, std::memory_order_relaxed); });
    };
    const std::function<void()> postToFloor = [&floorQueue, &floorRan] {
        floorQueue.post([&floorRan] { floorRan.fetch_add(1, std::memory_order_relaxed); });
    };
    int64_t rounds = 0;
    kmbench::runSideBySide(
        state, count,
        [&] {
            posters.postRound(count, postToEngine);
            mvutil::Framework::runMainThreadTasks();
            ++rounds;
        },
        [&] {
            posters.postRound(count, postToFloor);
            floorQueue.run();
        },
        kmbench::StepClock::Wall);
    if (engineRan.load() != count * rounds || floorRan.load() != count * rounds) {
        state.SkipWithError("tasks were lost");
    }
}
BENCHMARK(BM_MainThreadQueue)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({10000, 4})
    ->Args({100000, 4})
    ->Repetitions(5)
    ->UseRealTime();

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
