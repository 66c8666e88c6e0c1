#pragma once

#include "service/billing/BillingConnector.h"

#include <string>

namespace mvinternal {

// The bridge to an in-app purchase backend object of this platform, made by class name through the platform
// class "BillingManager", which hands it every request on the platform's main queue.
class BillingConnectorNative : public BillingConnector {
public:
    BillingConnectorNative(const std::string& moduleId, const std::string& backendType,
                           const std::string& platformClassName);

    void requestInAppPurchaseAvailable() override;
    void requestItemInformation() override;
    void requestRestoreTransactions() override;
    void requestPurchase(const std::string& itemId) override;
    void consumePurchase(const std::string& itemId) override;
};

} // namespace mvinternal
