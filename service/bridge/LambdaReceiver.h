#pragma once

// Turns host answers into calls of plain callbacks: each callback gets an id, and an answer whose message
// code is that id calls it on the main thread.

#include "gannet/base/GNObject.h"
#include "service/bridge/NativeMessageReceiverInterface.h"
#include "service/core/GNSingleton.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mvinternal {

class LambdaReceiver : public NativeMessageReceiverInterface,
                       public mvutil::GNSingleton<LambdaReceiver>,
                       public gannet::GNObject {
public:
    // True when the callback keeps the data buffer.
    using Callback = std::function<bool(const std::vector<std::string>& arguments, uint64_t dataLength,
                                        unsigned char* data)>;

    ~LambdaReceiver() override;

    // Registers with the native message handler; the id is 0 until then.
    void registerWithHandler();
    int32_t getReceiverId() const { return receiverId; }

    // Ids start at 1 and are never given out twice. A one-shot callback is dropped after its first call.
    int32_t registerCallback(const Callback& callback, bool oneShot);
    // Where the platform sends the answer for a one-shot callback registered with the shared receiver.
    struct Address {
        int32_t receiverId = 0;
        int32_t callbackId = 0;
    };
    static Address registerOneShot(const Callback& callback);
    void unregisterCallback(int32_t callbackId);

    // The message code is the callback id; false for an unknown id.
    bool onNativeMessage(int32_t messageCode, const std::string& moduleId,
                         const std::vector<std::string>& arguments, uint64_t dataLength,
                         unsigned char* data) override;

private:
    friend class mvutil::GNSingleton<LambdaReceiver>;
    LambdaReceiver() = default;

    int32_t receiverId = 0;
};

} // namespace mvinternal
