#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mvinternal {

// Receives the host's answers on the main thread, addressed by the id it was registered under.
class NativeMessageReceiverInterface {
public:
    virtual ~NativeMessageReceiverInterface() {}
    // True when the receiver keeps the data buffer (it then frees it with delete[]); otherwise the bridge
    // frees it afterwards.
    virtual bool onNativeMessage(int32_t messageCode, const std::string& moduleId,
                                 const std::vector<std::string>& arguments, uint64_t dataLength,
                                 unsigned char* data) = 0;
};

} // namespace mvinternal
