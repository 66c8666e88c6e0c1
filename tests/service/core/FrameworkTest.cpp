/*
 * Checks the main thread queue of Framework and its one-time start. Tasks go in from any thread
 * through runOnMainThread and run when runMainThreadTasks is called, which the tests do directly
 * or through the engine's director. Most tests write to the fixture's log and compare the order of
 * its entries. The queue and the per-frame functions outlive a single test, so the fixture empties
 * them on both sides. The start is tested twice: once for a repeated start, and once in a child
 * process where nothing has started yet.
 */
#include "service/core/Framework.h"

#include "gannet/base/GNDictionary.h"
#include "gannet/base/GNServiceHooks.h"
#include "gannet/layers_scenes/GNScene.h"
#include "gannet/support/GNUserDefault.h"
#include "service/bridge/LambdaReceiver.h"
#include "support/FrameStepper.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using mvutil::Framework;

namespace {

class FrameworkTest : public testing::Test {
protected:
    void SetUp() override { drainQueue(); }
    void TearDown() override {
        // The functions made by logs() hold a pointer to this fixture, so they must be removed
        // before it is destroyed, and before the draining below, which would call them again.
        Framework::setInputUpdateFunction(nullptr);
        Framework::setSoundUpdateFunction(nullptr);
        drainQueue();
    }
    // Two runs empty both lists, whatever an earlier test left.
    static void drainQueue() {
        Framework::runMainThreadTasks();
        Framework::runMainThreadTasks();
    }
    std::function<void()> logs(const std::string& entry) {
        return [this, entry] { log.push_back(entry); };
    }

    std::vector<std::string> log;
};

// Logs when the last copy of the task that holds it goes.
struct DestructionProbe {
    DestructionProbe(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    // Writes through the pointer, so the log has to outlive every task that holds a probe.
    ~DestructionProbe() { log->push_back("destroy " + name); }
    std::vector<std::string>* log;
    std::string name;
};

} // namespace

TEST_F(FrameworkTest, TaskPostedByATaskRunsInTheNextFrame) {
    Framework::runOnMainThread([this] {
        log.push_back("first");
        // A task posted during a run is kept for the next one. Otherwise a task that posts itself
        // again would hold up the frame forever.
        Framework::runOnMainThread(logs("posted by first"));
    });
    Framework::runOnMainThread(logs("second"));

    Framework::runMainThreadTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    Framework::runMainThreadTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST_F(FrameworkTest, TasksAreDestroyedLastToFirstAfterAllHaveRun) {
    for (const char* name : {"a", "b", "c"}) {
        // The loop's own reference ends with each round, leaving the task as the last owner; the
        // "destroy" entry therefore marks the moment the task itself is destroyed.
        auto probe = std::make_shared<DestructionProbe>(&log, name);
        Framework::runOnMainThread([this, probe] { log.push_back("run " + probe->name); });
    }
    Framework::runMainThreadTasks();
    EXPECT_EQ(log,
              (std::vector<std::string>{"run a", "run b", "run c", "destroy c", "destroy b", "destroy a"}));
}

TEST_F(FrameworkTest, PerFrameFunctionsRunEveryFrameAfterTheTasksInputFirst) {
    // Sound is set before input on purpose: the expected order is a fixed one and does not follow
    // the order of the setters.
    Framework::setSoundUpdateFunction(logs("sound"));
    Framework::setInputUpdateFunction(logs("input"));
    Framework::runOnMainThread(logs("task"));

    Framework::runMainThreadTasks();
    Framework::runMainThreadTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"task", "input", "sound", "input", "sound"}));

    log.clear();
    // Null removes one function and leaves the other running.
    Framework::setInputUpdateFunction(nullptr);
    Framework::runMainThreadTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"sound"}));
}

TEST_F(FrameworkTest, EmptyTaskIsPassedOver) {
    // Calling an empty std::function throws std::bad_function_call, so the queue has to skip it
    // and carry on with the next task.
    Framework::runOnMainThread(std::function<void()>());
    Framework::runOnMainThread(logs("after"));
    Framework::runMainThreadTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
}

TEST_F(FrameworkTest, TasksPostedWhileTheDirectorIsPausedRunInOrderAfterItResumes) {
    kmtest::FrameStepper stepper;
    // From here a step goes through the director to this hook and on to the task queue, so the
    // director decides whether tasks run.
    gannet::setMainThreadTaskRunner(&Framework::runMainThreadTasks);
    stepper.director()->runWithScene(gannet::GNScene::create());
    Framework::runOnMainThread(logs("before pause"));
    stepper.step();
    EXPECT_EQ(log, (std::vector<std::string>{"before pause"}));

    stepper.director()->pause();
    Framework::runOnMainThread(logs("a"));
    stepper.step(2);
    Framework::runOnMainThread(logs("b"));
    stepper.step();
    // Three steps have passed while paused and the log still holds just "before pause"; both tasks
    // are waiting.
    EXPECT_EQ(log.size(), 1u);

    stepper.director()->resume();
    stepper.step();
    EXPECT_EQ(log, (std::vector<std::string>{"before pause", "a", "b"}));
}

TEST_F(FrameworkTest, PostingFromSeveralThreadsLosesNoTaskAndRunsEachOnce) {
    constexpr int kThreads = 4;
    constexpr int kTasksPerThread = 2000;
    // One counter for each task: thread 1 with i = 5 uses slot 2005. Plain ints are enough because
    // the posted tasks run on the main thread alone.
    std::vector<int> runs(kThreads * kTasksPerThread, 0);
    std::atomic<int> finishedThreads{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([t, &runs, &finishedThreads] {
            for (int i = 0; i < kTasksPerThread; ++i) {
                const int slot = t * kTasksPerThread + i;
                Framework::runOnMainThread([slot, &runs] { ++runs[slot]; });
            }
            // Counted after the thread's last post, so once all four are counted, no more tasks
            // can come.
            ++finishedThreads;
        });
    }
    // The main thread keeps running frames while the others post.
    while (finishedThreads < kThreads) {
        Framework::runMainThreadTasks();
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    // A thread may post its last tasks after the loop's final run has taken its list, so one more
    // run is needed to collect them.
    Framework::runMainThreadTasks();

    int wrong = 0;
    for (int count : runs) {
        // Catches a lost task, with count 0, as well as one that ran twice.
        wrong += count != 1;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(FrameworkTest, SecondStartReadsAndRegistersNothing) {
    kmtest::ResourceFolders folders;
    gannet::GNUserDefault::purgeSharedUserDefault();
    Framework::startOnce();
    const int32_t receiverId = mvinternal::LambdaReceiver::sharedInstance()->getReceiverId();
    // With the file gone, a second start that did its work again would give itself away by writing
    // it anew.
    std::filesystem::remove(folders.writablePath("framework.plist"));

    Framework::startOnce();
    EXPECT_FALSE(std::filesystem::exists(folders.writablePath("framework.plist")));
    EXPECT_EQ(mvinternal::LambdaReceiver::sharedInstance()->getReceiverId(), receiverId);
    gannet::GNUserDefault::purgeSharedUserDefault();
}

// Needs a process in which the library has not started yet.
TEST(FrameworkStartDeathTest, FirstStartWritesAnEmptyConfigurationAndRunsTasksPostedBeforeIt) {
    // In this style the child process runs the test program afresh instead of continuing from a
    // fork, so starts made by earlier tests do not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code and the line on stderr, and both must match. The
    // inner block closes before std::exit, which does not destroy local objects, so the temporary
    // folders are cleaned up first.
    EXPECT_EXIT(
        {
            bool passed = false;
            {
                kmtest::ResourceFolders folders;
                bool ran = false;
                Framework::runOnMainThread([&ran] { ran = true; });
                Framework::startOnce();
                // Through the engine's hook, as the director calls it.
                gannet::runMainThreadTasks();

                gannet::GNDictionary* configuration =
                    gannet::GNDictionary::createWithContentsOfFileThreadSafe(
                        folders.writablePath("framework.plist"));
                const bool empty = configuration && configuration->count() == 0;
                if (configuration) {
                    // The dictionary comes with a reference that belongs to the caller.
                    configuration->release();
                }
                const bool registered = mvinternal::LambdaReceiver::sharedInstance()->getReceiverId() != 0;
                std::fprintf(stderr, "ran=%d empty=%d registered=%d\n", ran, empty, registered);
                passed = ran && empty && registered;
                gannet::GNUserDefault::purgeSharedUserDefault();
            }
            std::exit(passed ? 0 : 1);
        },
        testing::ExitedWithCode(0), "ran=1 empty=1 registered=1");
}
