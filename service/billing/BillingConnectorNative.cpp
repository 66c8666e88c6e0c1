/*
 * Forwards each billing request to BillingManagerPlatform together with the module id, which tells
 * the platform side whose request it is. The calls return nothing; results reach the game as
 * answers handled by BillingManager.
 */
#include "service/billing/BillingConnectorNative.h"

#include "service/billing/BillingManager.h"
#include "service/platform/BillingManagerPlatform.h"

namespace mvinternal {

// Only passes the names on to the base class; the backend itself is created in init.
BillingConnectorNative::BillingConnectorNative(const std::string& moduleId, const std::string& backendType,
                                               const std::string& platformClassName)
    : BillingConnector(moduleId, backendType, platformClassName,
                       ConnectorBridge::toPlatformClass("BillingManager")) {}

void BillingConnectorNative::requestInAppPurchaseAvailable() {
    BillingManagerPlatform::requestInAppPurchaseAvailable(getModuleId());
}

void BillingConnectorNative::requestItemInformation() {
    BillingManagerPlatform::requestItemInformation(getModuleId());
}

void BillingConnectorNative::requestRestoreTransactions() {
    BillingManagerPlatform::requestRestoreTransactions(getModuleId());
}

// The item id goes out as given, without a lookup in the configured items.
void BillingConnectorNative::requestPurchase(const std::string& itemId) {
    BillingManagerPlatform::requestPurchase(getModuleId(), itemId);
}

void BillingConnectorNative::consumePurchase(const std::string& itemId) {
    BillingManagerPlatform::consumePurchase(getModuleId(), itemId);
}

} // namespace mvinternal
