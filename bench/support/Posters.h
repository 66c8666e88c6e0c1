#pragma once

// Worker threads for benchmarks that post from other threads: made once, before either side of a
// comparison runs, and told to post a round at a time.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kmbench {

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

} // namespace kmbench
