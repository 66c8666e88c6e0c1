// Posting N tasks to the main-thread queue from 1 and from 4 threads and running them in one frame, side by
// side with the same work on a plain mutex-guarded vector of tasks (the floor). The posting threads are
// made once, before either side runs, and post for both; wall time, as the work is spread over threads.
// Every task posted must have run.
#include "service/core/Framework.h"

#include "support/FloorRatio.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Threads that each run their share of a round of posts when told to, and report back.
class Posters {
public:
    explicit Posters(int64_t threadCount) {
        for (int64_t t = 0; t < threadCount; ++t) {
            mThreads.emplace_back([this, t, threadCount] { run(t, threadCount); });
        }
    }
    ~Posters() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        for (std::thread& thread : mThreads) {
            thread.join();
        }
    }
    Posters(const Posters&) = delete;
    Posters& operator=(const Posters&) = delete;

    // Has the threads call post count times in all, and waits until they have.
    void postRound(int64_t count, const std::function<void()>& post) {
        std::unique_lock<std::mutex> lock(mMutex);
        mPost = &post;
        mCount = count;
        mFinished = 0;
        ++mRound;
        mWake.notify_all();
        mDone.wait(lock, [this] { return mFinished == static_cast<int64_t>(mThreads.size()); });
    }

private:
    void run(int64_t index, int64_t threadCount) {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void()>* post = nullptr;
            int64_t share = 0;
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mWake.wait(lock, [&] { return mStopping || mRound != seen; });
                if (mStopping) {
                    return;
                }
                seen = mRound;
                post = mPost;
                share = mCount / threadCount + (index < mCount % threadCount ? 1 : 0);
            }
            for (int64_t i = 0; i < share; ++i) {
                (*post)();
            }
            {
                std::lock_guard<std::mutex> lock(mMutex);
                ++mFinished;
            }
            mDone.notify_one();
        }
    }

    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    const std::function<void()>* mPost = nullptr;
    int64_t mCount = 0;
    int64_t mFinished = 0;
    uint64_t mRound = 0;
    bool mStopping = false;
};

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
    Posters posters(state.range(1));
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
