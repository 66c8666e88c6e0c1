/*
 * Gives each answer its own copy of the data block before passing it on. The two shorter overloads
 * end in the full one with null and 0, so the receiver check and the copying stay in one place.
 */
#include "service/platform/NativeMessageHandlerPlatform.h"

#include "service/bridge/NativeMessageHandler.h"

#include <cstring>

namespace mvinternal {

void NativeMessageHandlerPlatform::fireNativeCallback(int32_t receiverId, int32_t messageCode,
                                                      const std::string& moduleId) {
    fireNativeCallback(receiverId, messageCode, moduleId, std::vector<std::string>(), nullptr, 0);
}

void NativeMessageHandlerPlatform::fireNativeCallback(int32_t receiverId, int32_t messageCode,
                                                      const std::string& moduleId,
                                                      const std::vector<std::string>& arguments) {
    fireNativeCallback(receiverId, messageCode, moduleId, arguments, nullptr, 0);
}

void NativeMessageHandlerPlatform::fireNativeCallback(int32_t receiverId, int32_t messageCode,
                                                      const std::string& moduleId,
                                                      const std::vector<std::string>& arguments,
                                                      const unsigned char* data, size_t length) {
    if (receiverId == 0) {
        return;
    }
    // The pointer and its length change together: both keep null and 0 when there is nothing to
    // send, so a null pointer with length 8 goes on as length 0. The new[] block leaves with the
    // call below and is not deleted here.
    unsigned char* copy = nullptr;
    uint64_t copyLength = 0;
    if (data && length > 0) {
        copy = new unsigned char[length];
        std::memcpy(copy, data, length);
        copyLength = length;
    }
    NativeMessageHandler::fireNativeCallback(receiverId, messageCode, moduleId, arguments, copyLength, copy);
}

} // namespace mvinternal
