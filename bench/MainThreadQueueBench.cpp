// Posting N tasks to the main-thread queue from 1 and from 4 threads and running them in one frame, against
// the same work on a plain mutex-guarded vector of tasks (the floor).
#include "service/core/Framework.h"

#include "support/FloorRatio.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Posts count tasks through post, from the calling thread alone or split over threadCount threads.
template <class Post> void postFrom(int64_t threadCount, int64_t count, Post post) {
    if (threadCount <= 1) {
        for (int64_t i = 0; i < count; ++i) {
            post();
        }
        return;
    }
    std::vector<std::thread> posters;
    for (int64_t t = 0; t < threadCount; ++t) {
        const int64_t share = count / threadCount + (t < count % threadCount ? 1 : 0);
        posters.emplace_back([share, &post] {
            for (int64_t i = 0; i < share; ++i) {
                post();
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
}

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

static void BM_Floor_MutexVector(benchmark::State& state) {
    const int64_t count = state.range(0);
    MutexGuardedTasks queue;
    std::atomic<int64_t> ran{0};
    for (auto _ : state) {
        postFrom(state.range(1), count,
                 [&queue, &ran] { queue.post([&ran] { ran.fetch_add(1, std::memory_order_relaxed); }); });
        queue.run();
    }
    if (ran.load() != count * static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("tasks were lost");
    }
    state.SetItemsProcessed(count * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_Floor_MutexVector)->Args({10000, 1})->Args({10000, 4})->UseRealTime();

static void BM_MainThreadQueue(benchmark::State& state) {
    const int64_t count = state.range(0);
    std::atomic<int64_t> ran{0};
    for (auto _ : state) {
        postFrom(state.range(1), count, [&ran] {
            mvutil::Framework::runOnMainThread([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        });
        mvutil::Framework::runMainThreadTasks();
    }
    if (ran.load() != count * static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("tasks were lost");
    }
    state.SetItemsProcessed(count * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_MainThreadQueue)->Args({10000, 1})->Args({10000, 4})->UseRealTime();

// Prints each queue run's time against the floor with the same task and thread counts.
int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) {
        return name.rfind("BM_MainThreadQueue/", 0) == 0
                   ? "BM_Floor_MutexVector/" + kmbench::argumentsOf(name)
                   : std::string();
    });
}
