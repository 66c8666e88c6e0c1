/*
 * Carries billing requests from the game's side to a module's backend, and the backend's answers
 * back as coded messages. Each request goes through dispatch(), which looks the backend up by
 * module id in the "BillingManager" service class and calls the matching BillingBackend method.
 * Each answer goes through fire() with a code from mvutil::BillingManager, the module id and a
 * list of texts. The order of those texts is the contract with the receiver, since they carry no
 * names.
 */
#include "service/platform/BillingManagerPlatform.h"

#include "service/billing/BillingManager.h"
#include "service/platform/BillingBackend.h"
#include "service/platform/PlatformServiceClass.h"

#include <functional>

namespace mvinternal {

namespace {

PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("BillingManager");
}

// The request is captured by value, because it may run after this function has returned.
void dispatch(const std::string& moduleId, std::function<void(BillingBackend&)> request) {
    platformClass().dispatchToBackend(moduleId, [request](PlatformBackend& backend) {
        // Backends are handed over as the general PlatformBackend; one that is not a
        // BillingBackend is skipped, and the request then ends without an answer from here.
        if (auto* billing = dynamic_cast<BillingBackend*>(&backend)) {
            request(*billing);
        }
    });
}

} // namespace

void BillingManagerPlatform::requestInAppPurchaseAvailable(const std::string& moduleId) {
    dispatch(moduleId, [](BillingBackend& backend) { backend.requestInAppPurchaseAvailable(); });
}

void BillingManagerPlatform::requestItemInformation(const std::string& moduleId) {
    dispatch(moduleId, [](BillingBackend& backend) { backend.requestItemInformation(); });
}

void BillingManagerPlatform::requestRestoreTransactions(const std::string& moduleId) {
    dispatch(moduleId, [](BillingBackend& backend) { backend.requestRestoreTransactions(); });
}

void BillingManagerPlatform::requestPurchase(const std::string& moduleId, const std::string& itemId) {
    // The item id is copied into the lambda, since the caller's string may be gone when the
    // request runs.
    dispatch(moduleId, [itemId](BillingBackend& backend) { backend.requestPurchase(itemId); });
}

void BillingManagerPlatform::consumePurchase(const std::string& moduleId, const std::string& itemId) {
    dispatch(moduleId, [itemId](BillingBackend& backend) { backend.consumePurchase(itemId); });
}

void BillingManagerPlatform::fireOnRequestPurchaseSuccess(const std::string& moduleId,
                                                          const std::string& itemId, int32_t quantity,
                                                          const std::string& transactionId) {
    platformClass().fire(mvutil::BillingManager::kCodePurchaseSuccess, moduleId,
                         {itemId, std::to_string(quantity), transactionId});
}

void BillingManagerPlatform::fireOnRequestPurchaseFailure(const std::string& moduleId,
                                                          const std::string& itemId, int32_t errorCode) {
    // Two texts only, the item id and the error code; the code is one of the billing manager's,
    // already translated from the store's by mapErrorCodes().
    platformClass().fire(mvutil::BillingManager::kCodePurchaseFailure, moduleId,
                         {itemId, std::to_string(errorCode)});
}

void BillingManagerPlatform::fireOnTransactionRestored(const std::string& moduleId, const std::string& itemId,
                                                       int32_t quantity, const std::string& transactionId) {
    // Same three texts as a purchase success; only the message code tells a restored item from a
    // newly bought one.
    platformClass().fire(mvutil::BillingManager::kCodeTransactionRestored, moduleId,
                         {itemId, std::to_string(quantity), transactionId});
}

void BillingManagerPlatform::fireOnInAppPurchaseSupported(const std::string& moduleId, bool supported) {
    platformClass().fire(mvutil::BillingManager::kCodeInAppPurchaseSupported, moduleId,
                         {supported ? "1" : "0"});
}

void BillingManagerPlatform::fireCreateNativeItemInformation(const std::string& moduleId,
                                                             const std::string& itemId,
                                                             const std::string& title,
                                                             const std::string& price) {
    // Describes one item per message, with the price passed on as the text it was given.
    platformClass().fire(mvutil::BillingManager::kCodeItemInformation, moduleId, {itemId, title, price});
}

void BillingManagerPlatform::fireOnReceivedItemInformation(const std::string& moduleId) {
    // Sent without texts: it only signals that the product request is over, which may also mean
    // that no item was returned.
    platformClass().fire(mvutil::BillingManager::kCodeReceivedItemInformation, moduleId);
}

} // namespace mvinternal
