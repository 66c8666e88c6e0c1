#pragma once

// The host side's way to answer: copies what it is given and posts it through the native message handler.
// Any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

class NativeMessageHandlerPlatform {
public:
    // Receiver id 0 means nobody waits for the answer: nothing is posted.
    static void fireNativeCallback(int32_t receiverId, int32_t messageCode, const std::string& moduleId);
    static void fireNativeCallback(int32_t receiverId, int32_t messageCode, const std::string& moduleId,
                                   const std::vector<std::string>& arguments);
    // The bytes are copied; null or a length of 0 sends no data.
    static void fireNativeCallback(int32_t receiverId, int32_t messageCode, const std::string& moduleId,
                                   const std::vector<std::string>& arguments, const unsigned char* data,
                                   size_t length);
};

} // namespace mvinternal
