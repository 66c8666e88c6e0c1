/*
 * Checks the order in which Executor runs its tasks and what becomes of them when it is destroyed
 * or can't start. The tests steer the threads with promises instead of sleeping, so each result
 * follows from a fixed order of events. With zero workers the queue can be emptied by hand on the
 * test's own thread.
 */
#include "brisquell/thread/Executor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using brisquell::Executor;

namespace {

// Fulfils its promise when the last task holding it is destroyed, run or not.
class DestructionSignal {
public:
    explicit DestructionSignal(std::promise<void> destroyed) : mDestroyed(std::move(destroyed)) {}
    ~DestructionSignal() { mDestroyed.set_value(); }

private:
    std::promise<void> mDestroyed;
};

} // namespace

TEST(ExecutorTest, OneWorkerRunsTasksInSubmissionOrder) {
    std::mutex mutex;
    std::vector<int> order;
    std::promise<void> done;
    {
        Executor executor(1);
        for (int i = 0; i < 20; ++i) {
            executor.submit([&, i] {
                std::lock_guard<std::mutex> lock(mutex);
                order.push_back(i);
            });
        }
        // This task is queued last, so with one worker its signal means that the twenty before it
        // have run. Leaving the block without waiting could drop some of them, since destruction
        // discards queued tasks.
        executor.submit([&done] { done.set_value(); });
        done.get_future().wait();
    }
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(order, expected);
}

TEST(ExecutorTest, DestructionDropsQueuedTasksAndWaitsForTheRunningOne) {
    auto executor = std::make_unique<Executor>(1);
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> runningFinished{false};
    std::atomic<int> queuedRuns{0};
    executor->submit([&] {
        started.set_value();
        release.get_future().wait();
        runningFinished = true;
    });
    std::promise<void> droppedPromise;
    std::future<void> droppedFuture = droppedPromise.get_future();
    auto signal = std::make_shared<DestructionSignal>(std::move(droppedPromise));
    for (int i = 0; i < 3; ++i) {
        executor->submit([signal, &queuedRuns] { ++queuedRuns; });
    }
    // The queued tasks must hold the last references, or the wait below would never end.
    signal.reset();
    // Destroying the executor before the first task has started could drop that one too.
    started.get_future().wait();

    // Destruction blocks until the running task returns, and that task waits for the release given
    // further down, so it needs a thread of its own.
    std::thread destroyer([&executor] { executor.reset(); });
    // The queued tasks are gone before the running one is let go.
    droppedFuture.wait();
    EXPECT_FALSE(runningFinished);
    release.set_value();
    destroyer.join();
    EXPECT_TRUE(runningFinished);
    EXPECT_EQ(queuedRuns, 0);
}

TEST(ExecutorTest, WithoutWorkersTasksWaitToBeTaken) {
    Executor executor(0);
    EXPECT_FALSE(executor.hasPendingTasks());
    EXPECT_FALSE(executor.takeTask());

    std::string ran;
    executor.submit([&ran] { ran += "a"; });
    executor.submit([&ran] { ran += "b"; });
    EXPECT_TRUE(executor.hasPendingTasks());
    EXPECT_EQ(ran, "");
    // Tasks come out oldest first, and an empty queue yields an empty task.
    Executor::Task first = executor.takeTask();
    ASSERT_TRUE(first);
    first();
    executor.takeTask()();
    EXPECT_EQ(ran, "ab");
    EXPECT_FALSE(executor.hasPendingTasks());
    EXPECT_FALSE(executor.takeTask());
}

TEST(ExecutorTest, FailedThreadStartStopsTheStartedWorkersAndThrows) {
    std::atomic<int> finishedWorkers{0};
    int starts = 0;
    const Executor::ThreadStarter failSecond = [&](std::function<void()> run) {
        if (++starts == 2) {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        // The count goes up only after the worker loop has returned.
        return std::thread([run, &finishedWorkers] {
            run();
            ++finishedWorkers;
        });
    };
    try {
        Executor executor(3, failSecond);
        FAIL() << "the executor was built";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what()).find("thread constructor failed"), std::string::npos)
            << error.what();
        EXPECT_EQ(error.code(), std::errc::resource_unavailable_try_again);
    }
    EXPECT_EQ(starts, 2);
    // The constructor must have stopped and joined the first worker before throwing for this to be
    // 1 already.
    EXPECT_EQ(finishedWorkers, 1);
}
