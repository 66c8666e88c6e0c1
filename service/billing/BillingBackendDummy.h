#pragma once

#include "service/billing/BillingConnector.h"

#include <string>

namespace mvinternal {

// The in-app purchase module without a store: purchasing is reported unsupported, everything else unanswered.
class BillingBackendDummy : public BillingConnector {
public:
    explicit BillingBackendDummy(const std::string& moduleId) : BillingConnector(moduleId, "dummy") {}

    // Code 3 with "0", delivered on a later main-loop pass.
    void requestInAppPurchaseAvailable() override;
    void requestItemInformation() override {}
    void requestRestoreTransactions() override {}
    void requestPurchase(const std::string& /*itemId*/) override {}
    void consumePurchase(const std::string& /*itemId*/) override {}
};

} // namespace mvinternal
