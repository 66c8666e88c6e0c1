/*
 * Checks the bridge that carries messages from any thread to a receiver on the main thread. A
 * receiver is registered and gets an id; messages posted to that id wait in the task queue and
 * reach onNativeMessage when the main thread tasks run. The library side hands over its data
 * array, the host side has it copied, and the receiver's return value decides who frees it. The
 * queue is drained around each test because it is shared by the process.
 */
#include "service/bridge/NativeMessageHandler.h"

#include "service/core/Framework.h"
#include "service/platform/NativeMessageHandlerPlatform.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using mvinternal::NativeMessageHandler;
using mvinternal::NativeMessageHandlerPlatform;
using mvutil::Framework;

namespace {

struct Message {
    int32_t code;
    std::string moduleId;
    std::vector<std::string> arguments;
    std::vector<unsigned char> data;
    // Kept apart from the bytes, since an empty vector cannot tell a null pointer from an array of
    // length zero.
    bool dataWasNull;
};

class RecordingReceiver : public mvinternal::NativeMessageReceiverInterface {
public:
    bool onNativeMessage(int32_t messageCode, const std::string& moduleId,
                         const std::vector<std::string>& arguments, uint64_t dataLength,
                         unsigned char* data) override {
        // The bytes are copied here because the array is freed after the call unless the receiver
        // keeps it. Null data with length 0 gives an empty range.
        messages.push_back({messageCode, moduleId, arguments,
                            std::vector<unsigned char>(data, data + dataLength), data == nullptr});
        if (keepsData && data) {
            kept.push_back(data);
            return true;
        }
        return false;
    }
    // Each array for which onNativeMessage returned true belongs to the receiver and is released
    // here.
    ~RecordingReceiver() override {
        for (unsigned char* data : kept) {
            delete[] data;
        }
    }

    bool keepsData = false;
    std::vector<Message> messages;
    std::vector<unsigned char*> kept;
};

class NativeMessageHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        drainQueue();
        receiverId = NativeMessageHandler::registerReceiver(&receiver);
    }
    void TearDown() override {
        // The receiver is registered by pointer and dies with the fixture, so it is taken out
        // first; messages still queued then find no receiver.
        NativeMessageHandler::unregisterReceiver(receiverId);
        drainQueue();
    }
    static void drainQueue() {
        Framework::runMainThreadTasks();
        Framework::runMainThreadTasks();
    }
    // Allocated with new[], because fireNativeCallback takes the array over and it is later
    // released with delete[].
    static unsigned char* newBytes(std::initializer_list<unsigned char> bytes) {
        auto* data = new unsigned char[bytes.size()];
        std::copy(bytes.begin(), bytes.end(), data);
        return data;
    }
    // What the queue's next run logs.
    static std::string runAndTakeLog() {
        kmtest::LogCapture capture;
        Framework::runMainThreadTasks();
        return capture.take();
    }

    RecordingReceiver receiver;
    int32_t receiverId = 0;
};

} // namespace

TEST_F(NativeMessageHandlerTest, CallbackFromAnotherThreadArrivesOnTheNextRunInPostingOrder) {
    std::thread poster([this] {
        NativeMessageHandler::fireNativeCallback(receiverId, 7, "billing", {"1", "sku"}, 3,
                                                 newBytes({1, 2, 3}));
        NativeMessageHandler::fireNativeCallback(receiverId, 8, "", {}, 0, nullptr);
    });
    // After the join both messages have been posted, so the empty list proves that they wait for
    // the main thread and were not delivered on the posting one.
    poster.join();
    EXPECT_TRUE(receiver.messages.empty());

    Framework::runMainThreadTasks();
    ASSERT_EQ(receiver.messages.size(), 2u);
    EXPECT_EQ(receiver.messages[0].code, 7);
    EXPECT_EQ(receiver.messages[0].moduleId, "billing");
    EXPECT_EQ(receiver.messages[0].arguments, (std::vector<std::string>{"1", "sku"}));
    EXPECT_EQ(receiver.messages[0].data, (std::vector<unsigned char>{1, 2, 3}));
    EXPECT_EQ(receiver.messages[1].code, 8);
    EXPECT_TRUE(receiver.messages[1].dataWasNull);
}

TEST_F(NativeMessageHandlerTest, DataKeptByTheReceiverIsNotFreedByTheBridge) {
    // The receiver frees what it keeps; a second free would show under the address sanitizer.
    receiver.keepsData = true;
    NativeMessageHandler::fireNativeCallback(receiverId, 1, "", {}, 2, newBytes({9, 9}));
    Framework::runMainThreadTasks();
    ASSERT_EQ(receiver.kept.size(), 1u);
    EXPECT_EQ(receiver.kept[0][1], 9);
}

TEST_F(NativeMessageHandlerTest, UnknownReceiverLogsAWarningAndFreesTheData) {
    const int32_t goneId = NativeMessageHandler::registerReceiver(&receiver);
    NativeMessageHandler::unregisterReceiver(goneId);
    const int32_t nextId = NativeMessageHandler::registerReceiver(&receiver);
    // Ids are not used again: a late message for goneId cannot land at a receiver registered after
    // it. The same object is still registered under receiverId, yet it gets nothing.
    EXPECT_GT(nextId, goneId);
    NativeMessageHandler::unregisterReceiver(nextId);

    NativeMessageHandler::fireNativeCallback(goneId, 1, "", {}, 4, newBytes({1, 2, 3, 4}));
    EXPECT_EQ(runAndTakeLog(), "Gannet: Warning: No receiver found: " + std::to_string(goneId) + "\n");
    EXPECT_TRUE(receiver.messages.empty());
}

TEST_F(NativeMessageHandlerTest, ReceiverIdZeroFromTheHostSideIsNeverPosted) {
    struct Case {
        const char* name;
        void (*fire)();
        std::string log;
    };
    // Both host side forms drop the id 0 silently, so the log stays empty. The library side posts
    // it like any other id and ends in the warning.
    const Case cases[] = {
        {"host side, short form", [] { NativeMessageHandlerPlatform::fireNativeCallback(0, 1, ""); }, ""},
        {"host side, with data",
         [] {
             const unsigned char bytes[] = {1};
             NativeMessageHandlerPlatform::fireNativeCallback(0, 1, "", {"a"}, bytes, sizeof(bytes));
         },
         ""},
        {"library side", [] { NativeMessageHandler::fireNativeCallback(0, 1, "", {}, 0, nullptr); },
         "Gannet: Warning: No receiver found: 0\n"},
    };
    for (const Case& c : cases) {
        c.fire();
        EXPECT_EQ(runAndTakeLog(), c.log) << c.name;
    }
}

TEST_F(NativeMessageHandlerTest, HostSideCopiesItsData) {
    unsigned char bytes[] = {5, 6};
    NativeMessageHandlerPlatform::fireNativeCallback(receiverId, 3, "gallery", {"1"}, bytes, sizeof(bytes));
    // A length of 0 arrives as null data even though the pointer passed in was not null.
    NativeMessageHandlerPlatform::fireNativeCallback(receiverId, 4, "gallery", {}, bytes, 0);
    // Changed after posting but before delivery: the receiver still sees 5 and 6, so the copy was
    // made at the time of the call.
    bytes[0] = 0;
    Framework::runMainThreadTasks();
    ASSERT_EQ(receiver.messages.size(), 2u);
    EXPECT_EQ(receiver.messages[0].data, (std::vector<unsigned char>{5, 6}));
    EXPECT_TRUE(receiver.messages[1].dataWasNull);
}
