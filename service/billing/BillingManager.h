#pragma once

// Holds only what its callers need so far: the in-app purchase service's manager with its modules and delegates;
// the service's requests and the codes of its answers come with the service itself. Main thread only.

#include "service/billing/BillingConnector.h"
#include "service/billing/BillingDelegate.h"
#include "service/framework/AbstractManager.h"

#include <string>
#include <vector>

namespace mvutil {

class BillingManager
    : public mvinternal::AbstractManager<BillingManager, mvinternal::BillingConnector, BillingDelegate> {
public:
    BillingManager();

    // Asks whether the store takes purchases; the answer comes as onInAppPurchaseSupported. Without a
    // platform side the request is only counted.
    void requestInAppPurchaseAvailable(const std::string& moduleId = std::string());
    int getAvailabilityRequestCount() const { return mAvailabilityRequests; }

    using AbstractManager::onNativeMessage;
    // No answer of this service is passed on yet.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::BillingConnector* createDefaultModule(const std::string& moduleId) override;

private:
    int mAvailabilityRequests = 0;
};

} // namespace mvutil
