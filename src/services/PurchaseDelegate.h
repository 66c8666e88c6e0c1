#pragma once

#include "gannet/base/GNObject.h"
#include "service/billing/BillingDelegate.h"
#include "src/object/GameSingleton.h"

#include <string>
#include <vector>

namespace kestrelmoor {

// The game's listener of the in-app purchase service: starts the shop's purchases, keeps those still
// waiting for an answer, turns each paid or restored one into gold or the removal of ads in the player's
// profile, saved before the store is told to consume it, and broadcasts that a purchase has ended. A store
// transaction the profile already credited (the program ended between the save and the consumption) is
// not credited again. Main thread only.
class PurchaseDelegate : public gannet::GNObject, public mvutil::BillingDelegate, public GameSingleton<PurchaseDelegate> {
public:
    // Gold a product gives; 0 for the remove-ads product and unknown ids.
    static int32_t getGoldOfProduct(const std::string& itemId);

    void purchase(const std::string& itemId);
    bool isPurchasePending(const std::string& itemId) const;
    // In the order the purchases started; an id may appear more than once.
    const std::vector<std::string>& getPendingPurchases() const { return mPendingPurchases; }
    // False until the store has answered.
    bool isPurchaseSupported() const { return mPurchaseSupported; }

    void onInAppPurchaseSupported(const std::string& moduleId, bool supported) override;
    void onRequestPurchaseSuccess(const std::string& moduleId, const std::string& itemId) override;
    void onTransactionRestored(const std::string& moduleId, const std::string& itemId) override;
    void onRequestPurchaseFailure(const std::string& moduleId, const std::string& itemId, int errorCode) override;
    void onReceivedItemInformation(const std::string& moduleId) override;

private:
    friend class GameSingleton<PurchaseDelegate>;
    PurchaseDelegate() = default;

    void credit(const std::string& itemId);
    void removePending(const std::string& itemId);

    bool mPurchaseSupported = false;
    std::vector<std::string> mPendingPurchases;
};

} // namespace kestrelmoor
