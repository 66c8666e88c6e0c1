/*
 * Answers the availability question itself by posting "0" to the manager's receiver, so the
 * refusal reaches the delegates the same way as a real store's answer.
 */
#include "service/billing/BillingBackendDummy.h"

#include "service/billing/BillingManager.h"
#include "service/bridge/NativeMessageHandler.h"

namespace mvinternal {

void BillingBackendDummy::requestInAppPurchaseAvailable() {
    NativeMessageHandler::fireNativeCallback(mvutil::BillingManager::sharedInstance()->getReceiverId(),
                                             mvutil::BillingManager::kCodeInAppPurchaseSupported,
                                             getModuleId(), {"0"}, 0, nullptr);
}

} // namespace mvinternal
