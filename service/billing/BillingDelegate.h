#pragma once

#include <string>

namespace mvutil {

// The in-app purchase service's answers. Called on the main thread.
class BillingDelegate {
public:
    virtual ~BillingDelegate() = default;
    // The answer to BillingManager::requestInAppPurchaseAvailable.
    virtual void onInAppPurchaseSupported(const std::string& moduleId, bool supported) = 0;
    // A paid purchase; the manager consumes it once every delegate has been told.
    virtual void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) = 0;
    // An earlier purchase the store gave back; consumed like a paid one.
    virtual void onTransactionRestored(const std::string& moduleId, const std::string& itemId) = 0;
    virtual void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId,
                                          int errorCode) = 0;
    // Titles and prices of the items are in BillingManager::getItems from now on.
    virtual void onReceivedItemInformation(const std::string& moduleId) = 0;
};

} // namespace mvutil
