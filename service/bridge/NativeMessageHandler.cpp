#include "service/bridge/NativeMessageHandler.h"

#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace mvinternal {

namespace {

// Never destroyed: receivers released at program exit still unregister.
std::map<int32_t, NativeMessageReceiverInterface*>* receivers = nullptr;
// Posting threads only ask whether the map exists; the map itself is main-thread only.
std::atomic<bool> receiversExist{false};
int32_t lastReceiverId = 0;

// Owns a posted buffer until a receiver takes it, so that a callback that is never delivered still frees it.
class PendingData {
public:
    explicit PendingData(unsigned char* data) : mData(data) {}
    ~PendingData() { delete[] mData; }
    PendingData(const PendingData&) = delete;
    PendingData& operator=(const PendingData&) = delete;
    PendingData(PendingData&& other) noexcept : mData(other.mData) { other.mData = nullptr; }
    PendingData& operator=(PendingData&& other) noexcept {
        if (this != &other) {
            delete[] mData;
            mData = other.mData;
            other.mData = nullptr;
        }
        return *this;
    }

    unsigned char* get() const { return mData; }
    void handOver() { mData = nullptr; }
    void discard() {
        delete[] mData;
        mData = nullptr;
    }

private:
    unsigned char* mData;
};

// One posted callback on its way to the main thread, with the data it owns until a receiver takes it.
struct PendingMessage {
    int32_t receiverId;
    int32_t messageCode;
    std::string moduleId;
    std::vector<std::string> arguments;
    uint64_t dataLength;
    PendingData data;
};

// The callbacks posted since the last delivery, in posting order. One task of the main-thread queue
// delivers them all, so that a callback costs no allocation of its own; the task is posted with the first
// callback after a delivery began.
struct PendingBatch {
    std::mutex mutex;
    std::vector<PendingMessage> messages;
    bool taskPosted = false;
};

// Never destroyed: callbacks may be posted while the program exits.
PendingBatch& pendingBatch() {
    static PendingBatch* batch = new PendingBatch();
    return *batch;
}

void deliver(PendingMessage& message) {
    NativeMessageReceiverInterface* receiver = nullptr;
    if (receivers) {
        auto found = receivers->find(message.receiverId);
        if (found != receivers->end()) {
            receiver = found->second;
        }
    }
    if (!receiver) {
        gannet::gnLogWarning("No receiver found: %d", message.receiverId);
        message.data.discard();
        return;
    }
    if (receiver->onNativeMessage(message.messageCode, message.moduleId, message.arguments, message.dataLength,
                                  message.data.get())) {
        message.data.handOver();
    } else {
        message.data.discard();
    }
}

void deliverPendingMessages() {
    // Main thread only; callbacks posted by the receivers go to the next batch.
    static std::vector<PendingMessage> running;
    PendingBatch& batch = pendingBatch();
    {
        std::lock_guard<std::mutex> lock(batch.mutex);
        running.swap(batch.messages);
        batch.taskPosted = false;
    }
    for (PendingMessage& message : running) {
        deliver(message);
    }
    running.clear();
}

} // namespace

int32_t NativeMessageHandler::registerReceiver(NativeMessageReceiverInterface* receiver) {
    if (!receivers) {
        receivers = new std::map<int32_t, NativeMessageReceiverInterface*>();
        receiversExist = true;
    }
    const int32_t id = ++lastReceiverId;
    (*receivers)[id] = receiver;
    return id;
}

void NativeMessageHandler::unregisterReceiver(int32_t receiverId) {
    if (receivers) {
        receivers->erase(receiverId);
    }
}

void NativeMessageHandler::fireNativeCallback(int32_t receiverId, int32_t messageCode,
                                              const std::string& moduleId,
                                              const std::vector<std::string>& arguments, uint64_t dataLength,
                                              unsigned char* data) {
    PendingMessage message{receiverId, messageCode, moduleId, arguments, dataLength, PendingData(data)};
    if (!receiversExist) {
        return;
    }
    PendingBatch& batch = pendingBatch();
    bool postTask = false;
    {
        std::lock_guard<std::mutex> lock(batch.mutex);
        batch.messages.push_back(std::move(message));
        postTask = !batch.taskPosted;
        batch.taskPosted = true;
    }
    if (postTask) {
        mvutil::Framework::runOnMainThread(deliverPendingMessages);
    }
}

} // namespace mvinternal
