/*
 * Routes a native message to the callback stored under its message code. registerOneShot returns
 * the pair of ids an answer must carry, and onNativeMessage later finds and runs the callback.
 * registerWithHandler must come first, or the address holds receiver id 0, which the handler never
 * assigns. The callback table and id counter belong to the file, not to an object, and have no
 * lock.
 */
#include "service/bridge/LambdaReceiver.h"

#include "service/bridge/NativeMessageHandler.h"

#include <map>

namespace mvinternal {

namespace {

struct LambdaEntry {
    LambdaReceiver::Callback callback;
    bool oneShot;
};

std::map<int32_t, LambdaEntry>& lambdas() {
    static std::map<int32_t, LambdaEntry> table;
    return table;
}

int32_t lastCallbackId = 0;

} // namespace

LambdaReceiver::~LambdaReceiver() {
    // An id of 0 means registerWithHandler never ran, so there is nothing to remove.
    if (receiverId != 0) {
        NativeMessageHandler::unregisterReceiver(receiverId);
    }
}

void LambdaReceiver::registerWithHandler() {
    receiverId = NativeMessageHandler::registerReceiver(this);
}

int32_t LambdaReceiver::registerCallback(const Callback& callback, bool oneShot) {
    const int32_t id = ++lastCallbackId;
    lambdas()[id] = LambdaEntry{callback, oneShot};
    return id;
}

LambdaReceiver::Address LambdaReceiver::registerOneShot(const Callback& callback) {
    LambdaReceiver* receiver = sharedInstance();
    Address address;
    address.callbackId = receiver->registerCallback(callback, true);
    address.receiverId = receiver->getReceiverId();
    return address;
}

void LambdaReceiver::unregisterCallback(int32_t callbackId) {
    lambdas().erase(callbackId);
}

bool LambdaReceiver::onNativeMessage(int32_t messageCode, const std::string& /*moduleId*/,
                                     const std::vector<std::string>& arguments, uint64_t dataLength,
                                     unsigned char* data) {
    auto found = lambdas().find(messageCode);
    if (found == lambdas().end()) {
        return false;
    }
    // Copied out: the callback may register or remove callbacks while it runs.
    const Callback callback = found->second.callback;
    const bool oneShot = found->second.oneShot;
    // Stays false for an empty callback, which leaves the data buffer with the handler to free.
    bool kept = false;
    if (callback) {
        const std::vector<std::string> argumentsCopy = arguments;
        kept = callback(argumentsCopy, dataLength, data);
    }
    if (oneShot) {
        // Erased by key, not through the iterator found earlier: the callback may already have
        // removed its own entry, and erasing a missing key does nothing.
        lambdas().erase(messageCode);
    }
    return kept;
}

} // namespace mvinternal
