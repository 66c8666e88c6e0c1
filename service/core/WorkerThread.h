#pragma once

// The library's one background thread for blocking work: tasks posted from any thread run there one after
// another, in order. The library's start-up creates it on the main thread, so sharedInstance only reads
// the instance when other threads ask; the object itself (count, singleton list) stays main-thread.

#include "gannet/base/GNObject.h"
#include "service/core/GNSingleton.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace mvutil {

class WorkerThread : public GNSingleton<WorkerThread, true>, public gannet::GNObject {
public:
    // Stops the thread after it has run every task still queued, and waits for it.
    ~WorkerThread() override;

    // Starts the thread and returns once it has taken its first element; nothing when started already.
    void start();
    // Any thread; an empty task is not queued.
    void addTask(const std::function<void()>& task);

private:
    friend class GNSingleton<WorkerThread, true>;
    WorkerThread() = default;

    void loop();

    bool mStarted = false;
    // Guarded by mMutex.
    bool mRunning = false;
    bool mReady = false;
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWakeUp;
    std::deque<std::function<void()>> mQueue;
};

} // namespace mvutil
