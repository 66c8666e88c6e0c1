#include "service/billing/BillingManager.h"

#include "service/billing/BillingBackendDummy.h"
#include "service/framework/GeneratedConfiguration.h"

namespace mvutil {

BillingManager::BillingManager() : AbstractManager("BillingManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void BillingManager::requestInAppPurchaseAvailable(const std::string& moduleId) {
    (void)moduleId;
    ++mAvailabilityRequests;
}

void BillingManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                     const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

mvinternal::BillingConnector* BillingManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::BillingBackendDummy(moduleId);
}

} // namespace mvutil
