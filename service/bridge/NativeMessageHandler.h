#pragma once

// Carries the host's answers to their receivers: a callback posted on any thread is delivered on the main
// thread in the next run of the main-thread queue.

#include "service/bridge/NativeMessageReceiverInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

class NativeMessageHandler {
public:
    // Ids start at 1 and are never given out twice. Main thread.
    static int32_t registerReceiver(NativeMessageReceiverInterface* receiver);
    // Nothing for an unknown id. Main thread.
    static void unregisterReceiver(int32_t receiverId);

    // Any thread. The data, when given, must come from new[]; the bridge owns it from here on. Dropped
    // (and the data freed) while no receiver was ever registered. An id without a receiver at delivery
    // logs a warning.
    static void fireNativeCallback(int32_t receiverId, int32_t messageCode, const std::string& moduleId,
                                   const std::vector<std::string>& arguments, uint64_t dataLength,
                                   unsigned char* data);
};

} // namespace mvinternal
