/*
 * Passes billing requests to a module's connector and turns the answers, which arrive later in
 * onNativeMessage, into delegate calls. The availability answer sets mInAppPurchaseSupported, and
 * item, restore and purchase requests pass through getSupportedModule, which yields no connector
 * while that flag is false. Paid and restored purchases share deliverPurchase, which tells the
 * delegates first and consumes afterwards. Titles and prices are stored in the connector, where
 * getItems reads them.
 */
#include "service/billing/BillingManager.h"

#include "service/billing/BillingBackendDummy.h"
#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"

namespace mvutil {

namespace {

// How many texts each answer's handling reads.
size_t argumentsRead(int32_t code) {
    switch (code) {
    case BillingManager::kCodePurchaseFailure:
        return 2;
    case BillingManager::kCodeItemInformation:
        return 3;
    case BillingManager::kCodeReceivedItemInformation:
        return 0;
    // Success, restore and availability need one text. The transaction id of a purchase is
    // optional and so not counted here.
    default:
        return 1;
    }
}

} // namespace

BillingManager::BillingManager() : AbstractManager("BillingManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void BillingManager::requestInAppPurchaseAvailable(const std::string& moduleId) {
    if (!isInitialized()) {
        return;
    }
    ++mAvailabilityRequests;
    if (mvinternal::BillingConnector* connector = getModule(moduleId, true)) {
        connector->requestInAppPurchaseAvailable();
        return;
    }
    // Posted rather than told to the delegates directly, so the caller does not get its answer
    // inside its own call.
    mvinternal::NativeMessageHandler::fireNativeCallback(getReceiverId(), kCodeInAppPurchaseSupported, moduleId,
                                                         {"0"}, 0, nullptr);
}

mvinternal::BillingConnector* BillingManager::getSupportedModule(const std::string& moduleId) {
    // The flag is one for the whole manager and starts false, so requests do nothing until an
    // availability answer other than 0 has arrived.
    return isInitialized() && mInAppPurchaseSupported ? getModule(moduleId, true) : nullptr;
}

void BillingManager::requestItemInformation(const std::string& moduleId) {
    if (mvinternal::BillingConnector* connector = getSupportedModule(moduleId)) {
        connector->requestItemInformation();
    }
}

void BillingManager::requestRestoreTransactions(const std::string& moduleId) {
    if (mvinternal::BillingConnector* connector = getSupportedModule(moduleId)) {
        connector->requestRestoreTransactions();
    }
}

void BillingManager::requestPurchase(const std::string& itemId, const std::string& moduleId) {
    if (mvinternal::BillingConnector* connector = getSupportedModule(moduleId)) {
        connector->requestPurchase(itemId);
    }
}

bool BillingManager::isItemRegistered(const std::string& itemId, const std::string& moduleId) {
    // Lookups do not depend on the supported flag, so configured items can be read before the
    // store has answered.
    mvinternal::BillingConnector* connector = getInitializedModule(moduleId);
    return connector && connector->isItemRegistered(itemId);
}

bool BillingManager::isConsumable(const std::string& itemId, const std::string& moduleId) {
    mvinternal::BillingConnector* connector = getInitializedModule(moduleId);
    return connector && connector->isConsumable(itemId);
}

std::map<std::string, mvinternal::ItemInformation> BillingManager::getItems(const std::string& moduleId) {
    mvinternal::BillingConnector* connector = getInitializedModule(moduleId);
    return connector ? connector->getItems() : std::map<std::string, mvinternal::ItemInformation>();
}

void BillingManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                     const std::vector<std::string>& arguments) {
    if (code < kCodePurchaseSuccess || code > kCodeItemInformation) {
        return;
    }
    // The cases below index the texts without further checks. An item answer with two texts is
    // dropped because three are read; surplus texts are accepted.
    if (arguments.size() < argumentsRead(code)) {
        gannet::gnLogWarning("BillingManager: answer %d of module %s dropped: %zu of %zu texts", code,
                             gannet::gnQuotedExcerpt(moduleId).c_str(), arguments.size(), argumentsRead(code));
        return;
    }
    switch (code) {
    case kCodePurchaseSuccess:
    case kCodeTransactionRestored:
        deliverPurchase(code, moduleId, arguments);
        break;
    case kCodePurchaseFailure: {
        const int errorCode = mvinternal::integerArgument(arguments, 1);
        notifyDelegates(moduleId, [&](BillingDelegate* delegate) {
            delegate->onRequestPurchaseFailure(moduleId, arguments[0], errorCode);
        });
        break;
    }
    case kCodeInAppPurchaseSupported: {
        mInAppPurchaseSupported = mvinternal::integerArgument(arguments, 0) != 0;
        // The delegates get this local copy, so all of them hear the same value even if the member
        // changes while they run.
        const bool supported = mInAppPurchaseSupported;
        notifyDelegates(moduleId,
                        [&](BillingDelegate* delegate) { delegate->onInAppPurchaseSupported(moduleId, supported); });
        break;
    }
    // Carries no item data itself. The titles and prices come one item at a time as
    // kCodeItemInformation, so a backend has to send those first for getItems to be complete here.
    case kCodeReceivedItemInformation:
        notifyDelegates(moduleId, [&](BillingDelegate* delegate) { delegate->onReceivedItemInformation(moduleId); });
        break;
    case kCodeItemInformation:
        if (mvinternal::BillingConnector* connector = getModule(moduleId, true)) {
            // Only stores the texts, as id, title and price; no delegate is told, and an id
            // outside the item map changes nothing.
            connector->setItemTitleAndPrice(arguments[0], arguments[1], arguments[2]);
        }
        break;
    default:
        break;
    }
}

void BillingManager::deliverPurchase(int32_t code, const std::string& moduleId,
                                     const std::vector<std::string>& arguments) {
    const std::string itemId = arguments[0];
    // Without a connector nothing could be consumed, so a success is reported as a failure with
    // kErrorClientNotAllowed, while a restore is dropped without a call.
    if (!getModule(moduleId, true)) {
        if (code == kCodePurchaseSuccess) {
            notifyDelegates(moduleId, [&](BillingDelegate* delegate) {
                delegate->onRequestPurchaseFailure(moduleId, itemId, kErrorClientNotAllowed);
            });
        }
        return;
    }
    // Kept while a delegate may destroy the manager: the consumption below must still reach the backend.
    const gannet::GNRetained<gannet::GNObject> keep(this);
    // The id is the third text; with one or two texts it stays empty. It is set only around the
    // delegate calls, so getAnswerTransactionId is empty at other times.
    mAnswerTransactionId = arguments.size() > 2 ? arguments[2] : std::string();
    notifyDelegates(moduleId, [&](BillingDelegate* delegate) {
        if (code == kCodePurchaseSuccess) {
            delegate->onRequestPurchaseSuccess(moduleId, itemId);
        } else {
            delegate->onTransactionRestored(moduleId, itemId);
        }
    });
    mAnswerTransactionId.clear();
    // Looked up again because the delegates have run since the first check; if the connector is
    // gone, nothing is consumed.
    if (mvinternal::BillingConnector* connector = getModule(moduleId, false)) {
        connector->consumePurchase(itemId);
    }
}

mvinternal::BillingConnector* BillingManager::createDefaultModule(const std::string& moduleId) {
    // The dummy answers availability with "0", which keeps the gate in getSupportedModule closed.
    return new mvinternal::BillingBackendDummy(moduleId);
}

} // namespace mvutil
