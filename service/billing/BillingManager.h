#pragma once

// The in-app purchase service's manager: asks whether purchasing is possible, fetches the items' titles and
// prices, starts purchases and restores, and turns the backend's answers into delegate calls; a paid or
// restored purchase is consumed once every delegate has been told. Main thread only.

#include "service/billing/BillingConnector.h"
#include "service/billing/BillingDelegate.h"
#include "service/billing/ItemInformation.h"
#include "service/framework/AbstractManager.h"

#include <map>
#include <string>
#include <vector>

namespace mvutil {

class BillingManager
    : public mvinternal::AbstractManager<BillingManager, mvinternal::BillingConnector, BillingDelegate> {
public:
    // The codes of the backend's answers.
    static constexpr int32_t kCodePurchaseSuccess = 0;
    static constexpr int32_t kCodePurchaseFailure = 1;
    static constexpr int32_t kCodeTransactionRestored = 2;
    static constexpr int32_t kCodeInAppPurchaseSupported = 3;
    static constexpr int32_t kCodeReceivedItemInformation = 4;
    static constexpr int32_t kCodeItemInformation = 5;

    // The billing error codes of onRequestPurchaseFailure.
    static constexpr int kErrorCancelled = 0;
    static constexpr int kErrorPaymentNotAllowed = 2;
    static constexpr int kErrorItemUnavailable = 3;
    static constexpr int kErrorClientNotAllowed = 4;
    static constexpr int kErrorOther = 7;

    BillingManager();

    // Open once initialised; without a connector the answer "unsupported" comes a frame later.
    void requestInAppPurchaseAvailable(const std::string& moduleId = std::string());
    // The three below act only once the latest answer said purchasing is supported.
    void requestItemInformation(const std::string& moduleId = std::string());
    void requestRestoreTransactions(const std::string& moduleId = std::string());
    void requestPurchase(const std::string& itemId, const std::string& moduleId = std::string());
    bool isItemRegistered(const std::string& itemId, const std::string& moduleId = std::string());
    bool isConsumable(const std::string& itemId, const std::string& moduleId = std::string());
    // A copy of the module's items by id; empty before initModules or without a connector.
    std::map<std::string, mvinternal::ItemInformation> getItems(const std::string& moduleId = std::string());

    bool isInAppPurchaseSupported() const { return mInAppPurchaseSupported; }
    // How often the availability was asked for while initialised.
    int getAvailabilityRequestCount() const { return mAvailabilityRequests; }
    // During onRequestPurchaseSuccess and onTransactionRestored: the store's id of the transaction being
    // reported, which tells a transaction credited before a crash from a new one; empty otherwise.
    const std::string& getAnswerTransactionId() const { return mAnswerTransactionId; }

    using AbstractManager::onNativeMessage;
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::BillingConnector* createDefaultModule(const std::string& moduleId) override;

private:
    // Null, and nothing done, while the gate is closed.
    mvinternal::BillingConnector* getSupportedModule(const std::string& moduleId);
    // Codes 0 and 2: the delegates, then the consumption.
    void deliverPurchase(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments);

    bool mInAppPurchaseSupported = false;
    int mAvailabilityRequests = 0;
    std::string mAnswerTransactionId;
};

} // namespace mvutil
