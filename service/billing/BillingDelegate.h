#pragma once

#include <string>

namespace mvutil {

// Holds only what its callers need so far: the in-app purchase service's answer whether purchases are
// possible. Called on the main thread.
class BillingDelegate {
public:
    virtual ~BillingDelegate() = default;
    // The answer to BillingManager::requestInAppPurchaseAvailable; nothing unless overridden.
    virtual void onInAppPurchaseSupported(const std::string& moduleId, bool supported) {
        (void)moduleId;
        (void)supported;
    }
};

} // namespace mvutil
