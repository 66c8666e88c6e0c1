/*
 * Runs store purchases between the game's item ids and the payment queue. The constructor reads
 * the item list and the id mappings from the configuration, setup() then starts the product
 * request and observes the queue, and dispose() undoes both. Game ids are translated to store ids
 * on the way in and back on the way out, while the sets and maps of items and transactions hold
 * store ids. A purchase goes from requestPurchase() to the queue, returns through
 * paymentQueueUpdatedTransactions(), is kept in mConsumableTransactions and is finished on the
 * queue by consumePurchase().
 */
#include "service/platform/BillingBackendAppStore.h"

#include "service/billing/BillingManager.h"
#include "service/platform/BillingManagerPlatform.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformClasses.h"

namespace mvinternal {

namespace {

const char* const kMapItemsKey = "billingmanager.map.items";
const char* const kConsumableItemKey = "billingmanager.consumable.item";
const char* const kManagedItemKey = "billingmanager.managed.item";

} // namespace

const char* const BillingBackendAppStore::kClassName = "BillingBackendAppStore";

BillingBackendAppStore::BillingBackendAppStore(const std::string& moduleId, const PlatformBackendData& data)
    : BillingBackend(kClassName, moduleId, data, "appstore") {
    mEnableDebugLogs = isDebugLogging();
    // Mappings are read before the item lists, because the loop over the lists already translates
    // ids through mItemMappings. A key "billingmanager.map.items.coins" with the value
    // "store.coins" maps the game id "coins" to the store id "store.coins".
    const std::string mapPrefix = kMapItemsKey;
    for (const auto& item : data) {
        // The key's text after the prefix and its separating ".".
        if (item.first.compare(0, mapPrefix.size(), mapPrefix) == 0 &&
            item.first.size() > mapPrefix.size() + 1) {
            mItemMappings[item.first.substr(mapPrefix.size() + 1)] = item.second;
        }
    }
    for (const char* list : {kConsumableItemKey, kManagedItemKey}) {
        // Numbering starts at 0 and must have no gaps: with entries 0, 1 and 3, reading stops at 2
        // and entry 3 is never seen. Consumable and managed items end up in the same set, so an id
        // listed twice counts once.
        for (int n = 0;; ++n) {
            auto value = data.find(std::string(list) + "." + std::to_string(n));
            if (value == data.end()) {
                break;
            }
            mItems.insert(getStoreItemIdentifier(value->second));
        }
    }
    // An empty list is only logged; the object is still built, and setup() then makes its product
    // request with no items.
    if (mItems.empty()) {
        FrameworkWrapper::logError(
            std::string(kClassName) + "(" + moduleId +
            "): ctor()\n    ERROR initializing the plugin\n    No items configured, use " + kManagedItemKey +
            ".<item-number> or " + kConsumableItemKey + ".<item-number> to configure items");
    }
}

BillingBackendAppStore::~BillingBackendAppStore() {
    stopObserving();
}

// Called by both dispose() and the destructor; the pointer is cleared at the end, so the second
// call does nothing. The stored pointer is compared with the current default queue before it is
// dereferenced.
void BillingBackendAppStore::stopObserving() {
    // A queue that was uninstalled meanwhile may be gone already.
    if (mObservedQueue && mObservedQueue == PaymentQueue::defaultQueue()) {
        mObservedQueue->removeTransactionObserver(this);
    }
    mObservedQueue = nullptr;
}

void BillingBackendAppStore::registerClass() {
    PlatformClasses::registerClass(kClassName,
                                   [](const std::string& moduleId, const PlatformBackendData& data) {
                                       return std::make_shared<BillingBackendAppStore>(moduleId, data);
                                   });
}

// Code 3 and everything outside 1 to 5 become kErrorOther, so an unfamiliar store code still gives
// the game a failure it can handle.
int BillingBackendAppStore::mapErrorCodes(int storeErrorCode) {
    switch (storeErrorCode) {
    case 1:
        return mvutil::BillingManager::kErrorClientNotAllowed;
    case 2:
        return mvutil::BillingManager::kErrorCancelled;
    case 3:
        return mvutil::BillingManager::kErrorOther;
    case 4:
        return mvutil::BillingManager::kErrorPaymentNotAllowed;
    case 5:
        return mvutil::BillingManager::kErrorItemUnavailable;
    default:
        return mvutil::BillingManager::kErrorOther;
    }
}

void BillingBackendAppStore::setup() {
    std::vector<std::string> details{"Item Count: " + std::to_string(mItems.size())};
    for (const std::string& item : mItems) {
        details.push_back("  Item: " + item);
    }
    details.push_back("Item Mappings:");
    for (const auto& mapping : mItemMappings) {
        details.push_back("  " + mapping.first + " => " + mapping.second);
    }
    logDebug("init()", details);
    // Set before the request is built, so that a finish reported while it is being constructed
    // would clear the flag instead of being overwritten by it.
    mProductRequestActive = true;
    mProductRequest = std::make_unique<ProductRequest>(getModuleIdentifier(), mItems, mEnableDebugLogs, this);
    // Every transaction still open on the queue, from this run or an earlier one, comes in here now.
    mObservedQueue = PaymentQueue::defaultQueue();
    if (mObservedQueue) {
        mObservedQueue->addTransactionObserver(this);
    }
}

void BillingBackendAppStore::dispose() {
    PlatformBackend::dispose();
    stopObserving();
    // Without a product request, requestPurchase() finds no product and answers
    // kErrorItemUnavailable.
    mProductRequest.reset();
}

void BillingBackendAppStore::requestInAppPurchaseAvailable() {
    logDebug("requestInAppPurchaseAvailable()");
    PaymentQueue* queue = PaymentQueue::defaultQueue();
    // With no default queue the answer is "not supported", so the caller gets an answer either
    // way.
    BillingManagerPlatform::fireOnInAppPurchaseSupported(getModuleIdentifier(),
                                                         queue && queue->canMakePayments());
}

void BillingBackendAppStore::requestItemInformation() {
    logDebug("requestItemInformation()");
    // Answers at once when the product request is over; otherwise the answer is postponed until
    // productRequestFinished(). The postponement is a flag and not a counter, so three requests
    // made while the products load get one answer between them.
    if (!mProductRequestActive) {
        BillingManagerPlatform::fireOnReceivedItemInformation(getModuleIdentifier());
        return;
    }
    mHasPendingItemInformationRequest = true;
}

void BillingBackendAppStore::productRequestFinished() {
    mProductRequestActive = false;
    // Both flags are updated before the answer is fired, so a new requestItemInformation() made in
    // response to it takes the immediate path.
    if (mHasPendingItemInformationRequest) {
        mHasPendingItemInformationRequest = false;
        BillingManagerPlatform::fireOnReceivedItemInformation(getModuleIdentifier());
    }
}

void BillingBackendAppStore::requestRestoreTransactions() {
    logDebug("requestRestoreTransactions()");
    if (PaymentQueue* queue = PaymentQueue::defaultQueue()) {
        queue->restoreCompletedTransactions();
    }
}

void BillingBackendAppStore::requestPurchase(const std::string& itemId) {
    const std::string storeId = getStoreItemIdentifier(itemId);
    logDebug("requestPurchase()", {"Item Identifier: " + storeId});
    // A payment is added only for a product the store has returned, so a purchase asked for before
    // the products arrive fails with kErrorItemUnavailable.
    const StoreProduct* product = mProductRequest ? mProductRequest->getProduct(storeId) : nullptr;
    PaymentQueue* queue = PaymentQueue::defaultQueue();
    if (!product || !queue) {
        // The id is mapped back from the store id, as in the answers to queue updates, so one
        // product is reported under one game id everywhere.
        BillingManagerPlatform::fireOnRequestPurchaseFailure(getModuleIdentifier(),
                                                             getGameItemIdentifier(storeId),
                                                             mvutil::BillingManager::kErrorItemUnavailable);
        return;
    }
    // Nothing is answered here; the outcome comes later through paymentQueueUpdatedTransactions().
    queue->addPayment(product->productIdentifier, 1);
}

void BillingBackendAppStore::consumePurchase(const std::string& itemId) {
    const std::string storeId = getStoreItemIdentifier(itemId);
    logDebug("consumePurchase()", {"Item Identifier: " + storeId});
    // An item without an open transaction is ignored, so consuming more often than was bought has
    // no effect.
    auto open = mConsumableTransactions.find(storeId);
    if (open == mConsumableTransactions.end()) {
        return;
    }
    // Answers are delivered in the order the queue reported them, so the oldest is the one consumed.
    const PaymentTransaction transaction = open->second.front();
    open->second.pop_front();
    // Empty deques are removed, which keeps front() above valid: an id found in the map has at
    // least one transaction.
    if (open->second.empty()) {
        mConsumableTransactions.erase(open);
    }
    if (PaymentQueue* queue = PaymentQueue::defaultQueue()) {
        queue->finishTransaction(transaction);
    }
}

std::string BillingBackendAppStore::getStoreItemIdentifier(const std::string& gameItemId) const {
    auto found = mItemMappings.find(gameItemId);
    return found == mItemMappings.end() ? gameItemId : found->second;
}

// The reverse lookup scans the mappings in key order, so when "a" and "b" both map to one store
// id, "a" is returned for it. An id without a mapping is taken to be the same on both sides.
std::string BillingBackendAppStore::getGameItemIdentifier(const std::string& storeItemId) const {
    for (const auto& mapping : mItemMappings) {
        if (mapping.second == storeItemId) {
            return mapping.first;
        }
    }
    return storeItemId;
}

size_t BillingBackendAppStore::getOpenTransactionCount() const {
    size_t count = 0;
    for (const auto& open : mConsumableTransactions) {
        count += open.second.size();
    }
    return count;
}

bool BillingBackendAppStore::isOpen(const std::string& transactionId) const {
    for (const auto& open : mConsumableTransactions) {
        for (const PaymentTransaction& kept : open.second) {
            if (kept.transactionIdentifier == transactionId) {
                return true;
            }
        }
    }
    return false;
}

bool BillingBackendAppStore::keepOpen(const PaymentTransaction& transaction) {
    // The limit covers all items together, not each one: with 64 transactions open, the next is
    // refused whatever its product.
    if (getOpenTransactionCount() >= kMaxOpenTransactions) {
        return false;
    }
    mConsumableTransactions[transaction.productIdentifier].push_back(transaction);
    return true;
}

// Handles a batch from the queue, one transaction at a time. Purchased and restored ones are
// answered and stay on the queue until consumed, failed ones are answered and finished right away,
// and the purchasing state is only logged.
void BillingBackendAppStore::paymentQueueUpdatedTransactions(
    PaymentQueue& queue, const std::vector<PaymentTransaction>& transactions) {
    std::vector<std::string> details;
    for (const PaymentTransaction& transaction : transactions) {
        const std::string& storeId = transaction.productIdentifier;
        const std::string gameId = getGameItemIdentifier(storeId);
        switch (transaction.state) {
        case PaymentTransaction::kStatePurchasing:
            details.push_back("State SKPaymentTransactionStatePurchasing");
            break;
        case PaymentTransaction::kStatePurchased:
        case PaymentTransaction::kStateRestored: {
            const bool purchased = transaction.state == PaymentTransaction::kStatePurchased;
            details.push_back(purchased ? "State SKPaymentTransactionStatePurchased"
                                        : "State SKPaymentTransactionStateRestored");
            details.push_back("Item: " + storeId);
            // A transaction reported again while open was answered already.
            if (isOpen(transaction.transactionIdentifier)) {
                break;
            }
            // Stored before the success is fired, so that a consumePurchase() made in response
            // finds it. The isOpen() check has to come first, or a repeated report would take a
            // second place and need a second consume.
            if (!keepOpen(transaction)) {
                // Left unfinished on the queue: a later start takes it in.
                BillingManagerPlatform::fireOnRequestPurchaseFailure(getModuleIdentifier(), gameId,
                                                                     mvutil::BillingManager::kErrorOther);
                break;
            }
            if (purchased) {
                BillingManagerPlatform::fireOnRequestPurchaseSuccess(
                    getModuleIdentifier(), gameId, transaction.quantity, transaction.transactionIdentifier);
            } else {
                BillingManagerPlatform::fireOnTransactionRestored(
                    getModuleIdentifier(), gameId, transaction.quantity, transaction.transactionIdentifier);
            }
            break;
        }
        case PaymentTransaction::kStateFailed:
            details.push_back("State SKPaymentTransactionStateFailed");
            details.push_back("Item: " + storeId);
            details.push_back("Transation Error Code: " + std::to_string(transaction.errorCode));
            details.push_back("Error Description: " + transaction.errorDescription);
            BillingManagerPlatform::fireOnRequestPurchaseFailure(getModuleIdentifier(), gameId,
                                                                 mapErrorCodes(transaction.errorCode));
            // A failed transaction is never put in mConsumableTransactions, so consumePurchase()
            // could not finish it later; it has to be finished here.
            queue.finishTransaction(transaction);
            break;
        default:
            break;
        }
    }
    logDebug("paymentQueue:updatedTransactions()", details);
}

} // namespace mvinternal
