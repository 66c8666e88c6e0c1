#pragma once

// The store billing backend of this platform: asks the store for its products, adds payments to the
// store's payment queue, restores earlier purchases and answers through the platform class
// "BillingManager". A paid or restored transaction stays open until the billing manager consumes it; one
// store id may have several open ones, consumed oldest first. Main thread only.

#include "service/platform/BillingBackend.h"
#include "service/platform/PaymentQueue.h"
#include "service/platform/ProductRequest.h"

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace mvinternal {

class BillingBackendAppStore : public BillingBackend, public PaymentTransactionObserver {
public:
    static const char* const kClassName;
    // Open transactions beyond this are failed with code 7 and left on the queue for a later start.
    static constexpr size_t kMaxOpenTransactions = 64;

    BillingBackendAppStore(const std::string& moduleId, const PlatformBackendData& data);
    ~BillingBackendAppStore() override;

    // Makes the class known by its name to the platform class lookup.
    static void registerClass();
    // The store's error code as a billing error code.
    static int mapErrorCodes(int storeErrorCode);

    void setup() override;
    void dispose() override;
    void requestInAppPurchaseAvailable() override;
    void requestItemInformation() override;
    void requestRestoreTransactions() override;
    void requestPurchase(const std::string& itemId) override;
    void consumePurchase(const std::string& itemId) override;

    std::string getStoreItemIdentifier(const std::string& gameItemId) const;
    std::string getGameItemIdentifier(const std::string& storeItemId) const;
    // Called by the product request when it is over, answered or not.
    void productRequestFinished();

    void paymentQueueUpdatedTransactions(PaymentQueue& queue,
                                         const std::vector<PaymentTransaction>& transactions) override;

    const std::set<std::string>& getItems() const { return mItems; }
    size_t getOpenTransactionCount() const;

private:
    void stopObserving();
    bool isOpen(const std::string& transactionId) const;
    // False when the limit is reached.
    bool keepOpen(const PaymentTransaction& transaction);

    bool mEnableDebugLogs = false;
    std::map<std::string, std::string> mItemMappings;
    std::set<std::string> mItems;
    std::map<std::string, std::deque<PaymentTransaction>> mConsumableTransactions;
    std::unique_ptr<ProductRequest> mProductRequest;
    bool mProductRequestActive = false;
    bool mHasPendingItemInformationRequest = false;
    PaymentQueue* mObservedQueue = nullptr;
};

} // namespace mvinternal
