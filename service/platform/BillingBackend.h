#pragma once

// What a platform-side in-app purchase backend answers, besides setup and dispose. Main thread only.

#include "service/platform/PlatformBackend.h"

#include <string>

namespace mvinternal {

class BillingBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void requestInAppPurchaseAvailable() = 0;
    virtual void requestItemInformation() = 0;
    virtual void requestRestoreTransactions() = 0;
    virtual void requestPurchase(const std::string& itemId) = 0;
    virtual void consumePurchase(const std::string& itemId) = 0;
};

} // namespace mvinternal
