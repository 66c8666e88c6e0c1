#pragma once

// The library-side object of one in-app purchase module: the requests it passes on and the items it was
// configured with. Main thread only.

#include "service/billing/ItemInformation.h"
#include "service/framework/AbstractBackendConnector.h"

#include <map>
#include <string>

namespace mvutil {
class BillingManager;
} // namespace mvutil

namespace mvinternal {

class BillingConnector : public AbstractBackendConnector<mvutil::BillingManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    // Builds the item map from the module's "billingmanager.consumable.item.<n>" and
    // "billingmanager.managed.item.<n>" items, then creates the backend.
    bool init() override;

    virtual void requestInAppPurchaseAvailable() = 0;
    virtual void requestItemInformation() = 0;
    virtual void requestRestoreTransactions() = 0;
    virtual void requestPurchase(const std::string& itemId) = 0;
    virtual void consumePurchase(const std::string& itemId) = 0;

    bool isItemRegistered(const std::string& itemId) const { return mItems.count(itemId) != 0; }
    bool isConsumable(const std::string& itemId) const;
    const std::map<std::string, ItemInformation>& getItems() const { return mItems; }
    // Only for an id of the map; false otherwise.
    bool setItemTitleAndPrice(const std::string& itemId, const std::string& title, const std::string& price);

private:
    std::map<std::string, ItemInformation> mItems;
};

} // namespace mvinternal
