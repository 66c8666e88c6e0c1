#pragma once

// The in-app purchase service's platform class "BillingManager", beyond the four operations every platform
// class has (PlatformServiceClass): requests to a module's backend, handed to the platform's main queue, and
// the backend's answers to the billing manager. Main thread; the fire operations from any thread.

#include <cstdint>
#include <string>

namespace mvinternal {

class BillingManagerPlatform {
public:
    static void requestInAppPurchaseAvailable(const std::string& moduleId);
    static void requestItemInformation(const std::string& moduleId);
    static void requestRestoreTransactions(const std::string& moduleId);
    static void requestPurchase(const std::string& moduleId, const std::string& itemId);
    static void consumePurchase(const std::string& moduleId, const std::string& itemId);

    // The transaction id travels as a third text, so the game can tell a purchase it credited before a
    // crash from a new one.
    static void fireOnRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId,
                                             int32_t quantity, const std::string& transactionId);
    static void fireOnRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId,
                                             int32_t errorCode);
    static void fireOnTransactionRestored(const std::string& moduleId, const std::string& itemId,
                                          int32_t quantity, const std::string& transactionId);
    static void fireOnInAppPurchaseSupported(const std::string& moduleId, bool supported);
    static void fireCreateNativeItemInformation(const std::string& moduleId, const std::string& itemId,
                                                const std::string& title, const std::string& price);
    static void fireOnReceivedItemInformation(const std::string& moduleId);
};

} // namespace mvinternal
