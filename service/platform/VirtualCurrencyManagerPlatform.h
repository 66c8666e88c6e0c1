#pragma once

// The virtual-currency service's platform class "VirtualCurrencyManager", beyond the four operations every
// platform class has (PlatformServiceClass): requests to a module's backend, handed to the platform's main
// queue, and the answers to the virtual-currency manager. Main thread; the fire operations from any thread.

#include <cstdint>
#include <string>

namespace mvinternal {

class VirtualCurrencyManagerPlatform {
public:
    static void requestOffers(const std::string& moduleId);
    static void requestCurrencyUpdate(const std::string& moduleId);

    // The amount travels as decimal text.
    static void fireOnCurrencyUpdate(const std::string& moduleId, int32_t amount);
    static void fireOnOfferwallClosed(const std::string& moduleId);
};

} // namespace mvinternal
