/*
 * Checks how callbacks registered with LambdaReceiver are found by their id, run and dropped. A
 * test registers a callback, posts an answer with that id from the host side and runs the main
 * thread tasks; only then does the callback write to the log. The receiver is shared by all tests,
 * so the queue is drained before and after each of them, and a repeating callback has to be
 * unregistered by the test that made it.
 */
#include "service/bridge/LambdaReceiver.h"

#include "gannet/support/GNUserDefault.h"
#include "service/core/Framework.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "support/ResourceFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using mvinternal::LambdaReceiver;
using mvinternal::NativeMessageHandlerPlatform;
using mvutil::Framework;

namespace {

class LambdaReceiverTest : public testing::Test {
protected:
    void SetUp() override {
        // The library's start registers the receiver; a temporary writable folder takes its files.
        {
            // The user defaults are purged before the start so that they are opened anew inside
            // the temporary folder, and again after it so that no shared object goes on using a
            // folder that is about to disappear.
            kmtest::ResourceFolders folders;
            gannet::GNUserDefault::purgeSharedUserDefault();
            Framework::startOnce();
            gannet::GNUserDefault::purgeSharedUserDefault();
        }
        drainQueue();
    }
    void TearDown() override { drainQueue(); }
    static void drainQueue() {
        Framework::runMainThreadTasks();
        Framework::runMainThreadTasks();
    }
    static void answer(int32_t callbackId, const std::vector<std::string>& arguments = {}) {
        NativeMessageHandlerPlatform::fireNativeCallback(LambdaReceiver::sharedInstance()->getReceiverId(),
                                                         callbackId, "", arguments);
    }
    // The callback holds a pointer to the fixture, so it must not be called after the test has
    // ended. It returns false, which leaves the data to the bridge.
    int32_t registerLogging(const std::string& name, bool oneShot) {
        return LambdaReceiver::sharedInstance()->registerCallback(
            [this, name](const std::vector<std::string>& arguments, uint64_t, unsigned char*) {
                std::string entry = name;
                for (const std::string& argument : arguments) {
                    entry += " " + argument;
                }
                log.push_back(entry);
                return false;
            },
            oneShot);
    }

    std::vector<std::string> log;
};

} // namespace

TEST_F(LambdaReceiverTest, OneShotCallbackIsDeliveredOnceAndRepeatingOneEveryTime) {
    ASSERT_NE(LambdaReceiver::sharedInstance()->getReceiverId(), 0);
    const int32_t once = registerLogging("once", true);
    const int32_t always = registerLogging("always", false);
    answer(once, {"1"});
    // Both answers are queued before the first is delivered, so the one-shot callback must be gone
    // by the time the second is looked up.
    answer(once, {"2"});
    answer(always, {"a"});
    answer(always, {"b"});
    Framework::runMainThreadTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"once 1", "always a", "always b"}));
    LambdaReceiver::sharedInstance()->unregisterCallback(always);
}

TEST_F(LambdaReceiverTest, CallbackRegisteredByARunningOneShotStaysAndTheRunningOneGoes) {
    int32_t inner = 0;
    const int32_t outer = LambdaReceiver::sharedInstance()->registerCallback(
        [this, &inner](const std::vector<std::string>&, uint64_t, unsigned char*) {
            log.push_back("outer");
            // Registers while the receiver is in the middle of calling outer. Removing outer
            // afterwards must take away that entry only, and the new id must be a higher one, so
            // the second answer to outer finds nothing.
            inner = registerLogging("inner", true);
            return false;
        },
        true);
    answer(outer);
    Framework::runMainThreadTasks();
    ASSERT_NE(inner, 0);
    EXPECT_GT(inner, outer);

    answer(outer);
    answer(inner);
    Framework::runMainThreadTasks();
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(LambdaReceiverTest, UnregisteredOrUnknownCallbackIsIgnored) {
    const int32_t id = registerLogging("removed", true);
    LambdaReceiver::sharedInstance()->unregisterCallback(id);
    answer(id);
    const unsigned char bytes[] = {1, 2};
    // An id that was never given out, this time with data attached: the message is dropped without
    // reaching a callback.
    NativeMessageHandlerPlatform::fireNativeCallback(LambdaReceiver::sharedInstance()->getReceiverId(),
                                                     999999, "", {}, bytes, sizeof(bytes));
    Framework::runMainThreadTasks();
    EXPECT_TRUE(log.empty());
}

TEST_F(LambdaReceiverTest, CallbackThatKeepsTheDataOwnsIt) {
    unsigned char* kept = nullptr;
    const int32_t id = LambdaReceiver::sharedInstance()->registerCallback(
        [&kept](const std::vector<std::string>&, uint64_t length, unsigned char* data) {
            EXPECT_EQ(length, 3u);
            kept = data;
            // Returning true takes over the array, which was allocated with new[]; the test
            // therefore releases it with delete[] after the run.
            return true;
        },
        true);
    const unsigned char bytes[] = {7, 8, 9};
    NativeMessageHandlerPlatform::fireNativeCallback(LambdaReceiver::sharedInstance()->getReceiverId(), id,
                                                     "", {}, bytes, sizeof(bytes));
    Framework::runMainThreadTasks();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept[2], 9);
    delete[] kept;
}
