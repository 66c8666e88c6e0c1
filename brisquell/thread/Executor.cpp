/*
 * Runs queued functions on worker threads. One mutex guards the queue, and a condition variable
 * wakes a worker for each submitted task and all of them for the stop. A failed construction and
 * the destructor share the same stopping steps.
 */
#include "brisquell/thread/Executor.h"

#include "gannet/support/GNThread.h"

#include <system_error>
#include <utility>

namespace brisquell {

namespace {

std::thread startStandardThread(std::function<void()> run) {
    return std::thread(std::move(run));
}

} // namespace

Executor::Executor(unsigned workerCount) : Executor(workerCount, startStandardThread) {}

Executor::Executor(unsigned workerCount, const ThreadStarter& startThread) {
    // Reserved so that push_back cannot throw while growing, which would destroy a running thread
    // not yet stored.
    mWorkers.reserve(workerCount);
    try {
        for (unsigned i = 0; i < workerCount; ++i) {
            mWorkers.push_back(startThread([this] { workerLoop(); }));
        }
    } catch (const std::system_error& error) {
        // Joinable threads left behind would end the program.
        stopWorkers();
        throw std::system_error(error.code(), "thread constructor failed");
    } catch (...) {
        stopWorkers();
        throw;
    }
}

Executor::~Executor() {
    stopWorkers();
}

void Executor::stopWorkers() {
    std::deque<Task> discarded;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Swapped out so that the tasks are destroyed without the lock; a destructor calling back
        // into the executor would otherwise deadlock.
        discarded.swap(mTasks);
        // Set under the mutex so that no worker can miss the wake-up between testing the condition
        // and going to sleep.
        mStop = true;
    }
    // Dropped before the wait, so that nothing a dropped task holds outlives the stop by a running task.
    discarded.clear();
    mWakeUp.notify_all();
    for (std::thread& worker : mWorkers) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

void Executor::submit(Task task) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTasks.push_back(std::move(task));
    }
    mWakeUp.notify_one();
}

bool Executor::hasPendingTasks() {
    std::lock_guard<std::mutex> lock(mMutex);
    return !mTasks.empty();
}

Executor::Task Executor::takeTask() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (mTasks.empty()) {
        return Task();
    }
    Task task = std::move(mTasks.front());
    mTasks.pop_front();
    return task;
}

void Executor::workerLoop() {
    gannet::GNThread thread;
    thread.createAutoreleasePool();
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mWakeUp.wait(lock, [this] { return mStop || !mTasks.empty(); });
            // Tested before the queue, so tasks submitted after the stop are not run.
            if (mStop) {
                return;
            }
            task = std::move(mTasks.front());
            mTasks.pop_front();
        }
        // Runs without the lock, so other workers go on and the task may submit more. Calling an
        // empty function would throw.
        if (task) {
            task();
        }
    }
}

} // namespace brisquell
