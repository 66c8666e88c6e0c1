/*
 * Checks that the shared worker runs its tasks in order on another thread and finishes them before
 * it goes away. The tests queue lambdas that write to local variables and then purge the shared
 * instance; that purge waits for the queue, so it is also the point after which the results may be
 * read.
 */
#include "service/core/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using mvutil::WorkerThread;

namespace {

// Every test gets a fresh worker; destroying it waits for its tasks.
class WorkerThreadTest : public testing::Test {
protected:
    void TearDown() override { WorkerThread::purgeSharedInstance(); }
};

} // namespace

TEST_F(WorkerThreadTest, TasksRunInOrderOffTheCallingThread) {
    // A plain vector is enough: the worker runs one task at a time, and the main thread reads the
    // vector only after the purge.
    std::vector<int> order;
    std::atomic<int> offMainThread{0};
    const std::thread::id mainThread = std::this_thread::get_id();
    WorkerThread* worker = WorkerThread::sharedInstance();
    for (int i = 0; i < 100; ++i) {
        worker->addTask([i, &order, &offMainThread, mainThread] {
            order.push_back(i);
            offMainThread += std::this_thread::get_id() != mainThread;
        });
        if (i == 50) {
            // Calling an empty function would throw, so the worker has to pass over it and still
            // run tasks 51 to 99.
            worker->addTask(std::function<void()>());
        }
    }
    WorkerThread::purgeSharedInstance();

    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[i], i);
    }
    EXPECT_EQ(offMainThread, 100);
}

TEST_F(WorkerThreadTest, TaskAddedByARunningTaskRunsRightAfterIt) {
    std::vector<std::string> order;
    WorkerThread* worker = WorkerThread::sharedInstance();
    worker->addTask([&order, worker] {
        order.push_back("outer");
        worker->addTask([&order] { order.push_back("inner"); });
    });
    // The purge may start before the outer task has run, so a task added during shutdown has to
    // run too.
    WorkerThread::purgeSharedInstance();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(WorkerThreadTest, DestructionRunsQueuedTasksAndWaitsForThem) {
    std::atomic<int> ran{0};
    WorkerThread* worker = WorkerThread::sharedInstance();
    worker->addTask([&ran] {
        // The sleep gives the purge a running task to wait for with three more queued behind it, 1
        // + 3 = 4.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++ran;
    });
    for (int i = 0; i < 3; ++i) {
        worker->addTask([&ran] { ++ran; });
    }
    WorkerThread::purgeSharedInstance();
    EXPECT_EQ(ran, 4);
}

TEST_F(WorkerThreadTest, PurgedWorkerIsReplacedByARunningOne) {
    WorkerThread::sharedInstance();
    WorkerThread::purgeSharedInstance();
    std::atomic<bool> ran{false};
    WorkerThread::sharedInstance()->addTask([&ran] { ran = true; });
    WorkerThread::purgeSharedInstance();
    EXPECT_TRUE(ran);
}
