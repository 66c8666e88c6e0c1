#pragma once

#include <cstdint>
#include <string>

namespace mvutil {

// The offer-wall and virtual-currency service's answers, each naming the module that answered. Called on the
// main thread, a frame or more after the request.
class VirtualCurrencyDelegate {
public:
    virtual ~VirtualCurrencyDelegate() = default;

    // The currency earned since the last report.
    virtual void onCurrencyUpdate(const std::string& moduleId, int32_t amount) = 0;
    virtual void onOfferwallClosed(const std::string& moduleId) = 0;
};

} // namespace mvutil
