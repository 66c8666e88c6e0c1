#include "service/core/WorkerThread.h"

namespace mvutil {

WorkerThread::~WorkerThread() {
    if (!mStarted) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRunning = false;
    }
    mWakeUp.notify_one();
    if (mThread.joinable()) {
        mThread.join();
    }
}

void WorkerThread::start() {
    if (mStarted) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mRunning = true;
    }
    mThread = std::thread(&WorkerThread::loop, this);
    mStarted = true;
    // The empty element tells us when the thread has begun taking work.
    std::unique_lock<std::mutex> lock(mMutex);
    mQueue.emplace_back();
    mWakeUp.notify_all();
    mWakeUp.wait(lock, [this] { return mReady; });
}

void WorkerThread::addTask(const std::function<void()>& task) {
    if (!task) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(task);
    }
    // All: start() may still be waiting on the same condition for the thread to come up.
    mWakeUp.notify_all();
}

void WorkerThread::loop() {
    std::unique_lock<std::mutex> lock(mMutex);
    while (mRunning) {
        mWakeUp.wait(lock, [this] { return !mQueue.empty() || !mRunning; });
        // Drained completely even after a stop request, so no queued task is lost.
        while (!mQueue.empty()) {
            std::function<void()> task = std::move(mQueue.front());
            mQueue.pop_front();
            if (!mReady) {
                mReady = true;
                mWakeUp.notify_all();
            }
            if (!task) {
                continue;
            }
            lock.unlock();
            task();
            // Destroyed unlocked: a task's captures may post to this very queue when they go.
            task = nullptr;
            lock.lock();
        }
    }
}

} // namespace mvutil
