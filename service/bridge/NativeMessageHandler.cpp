#include "service/bridge/NativeMessageHandler.h"

#include "gannet/support/GNLog.h"
#include "service/core/Framework.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>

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

    unsigned char* get() const { return mData; }
    void handOver() { mData = nullptr; }
    void discard() {
        delete[] mData;
        mData = nullptr;
    }

private:
    unsigned char* mData;
};

void deliver(int32_t receiverId, int32_t messageCode, const std::string& moduleId,
             const std::vector<std::string>& arguments, uint64_t dataLength, PendingData& data) {
    NativeMessageReceiverInterface* receiver = nullptr;
    if (receivers) {
        auto found = receivers->find(receiverId);
        if (found != receivers->end()) {
            receiver = found->second;
        }
    }
    if (!receiver) {
        gannet::gnLogWarning("No receiver found: %d", receiverId);
        data.discard();
        return;
    }
    if (receiver->onNativeMessage(messageCode, moduleId, arguments, dataLength, data.get())) {
        data.handOver();
    } else {
        data.discard();
    }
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
    auto pending = std::make_shared<PendingData>(data);
    if (!receiversExist) {
        return;
    }
    mvutil::Framework::runOnMainThread([receiverId, messageCode, moduleId, arguments, dataLength, pending]() {
        deliver(receiverId, messageCode, moduleId, arguments, dataLength, *pending);
    });
}

} // namespace mvinternal
