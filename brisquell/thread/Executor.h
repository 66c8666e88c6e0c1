#pragma once

// A fixed pool of worker threads that run tasks from one queue in the order they were submitted.
// submit, hasPendingTasks and takeTask may be called from any thread; construction and destruction from
// the owner. Tasks run on the workers: results for engine objects go through the main-thread queue.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace brisquell {

class Executor {
public:
    using Task = std::function<void()>;
    // Starts one thread running the function; throws std::system_error when it cannot.
    using ThreadStarter = std::function<std::thread(std::function<void()> run)>;

    // With no workers, tasks stay queued until taken. Throws std::system_error ("thread constructor
    // failed") when a thread cannot be started; the workers already started are stopped first.
    explicit Executor(unsigned workerCount);
    Executor(unsigned workerCount, const ThreadStarter& startThread);
    // Drops the queued tasks unrun and waits for the running ones.
    ~Executor();
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;

    void submit(Task task);
    bool hasPendingTasks();
    // The front task, for a caller that runs queued work itself; an empty task when none is queued.
    Task takeTask();

private:
    void workerLoop();
    void stopWorkers();

    std::atomic<bool> mStop{false};
    std::deque<Task> mTasks;
    std::vector<std::thread> mWorkers;
    std::mutex mMutex;
    std::condition_variable mWakeUp;
};

} // namespace brisquell
