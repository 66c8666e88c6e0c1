/*
 * Follows a purchase from the shop's request into the player's profile. purchase notes the id as
 * pending and asks the billing manager, whose answer comes back as a success, a restored
 * transaction or a failure. The first two share credit, which pays out, saves and takes the id off
 * the list; a failure only takes it off. All three end with the same kRewardedVideoPurchaseEvent,
 * whose arguments are zero, so the event itself does not tell a listener how the purchase ended.
 */
#include "src/services/PurchaseDelegate.h"

#include "service/ads/AdManager.h"
#include "service/billing/BillingManager.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/Message.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/profile/PlayerProfile.h"
#include "src/services/AdBannerManager.h"
#include "src/services/LibraryDelegate.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/units/GameQueries.h"
#include "src/util/PauseCounters.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

void broadcast(int32_t eventId) {
    Message message(eventId, 0, 0);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

} // namespace

int32_t PurchaseDelegate::getGoldOfProduct(const std::string& itemId) {
    static const std::pair<const std::string*, int32_t> kGold[] = {
        {&PRODUCT_GOLD_PACK_01, 25000},  {&PRODUCT_GOLD_PACK_02, 60000},  {&PRODUCT_GOLD_PACK_03, 125000},
        {&PRODUCT_GOLD_PACK_04, 325000}, {&PRODUCT_GOLD_PACK_05, 700000},
    };
    // The table holds pointers to the id strings, so each comparison reads the product id as it is
    // at the time of the call.
    for (const auto& pack : kGold) {
        if (*pack.first == itemId) {
            return pack.second;
        }
    }
    return 0;
}

void PurchaseDelegate::purchase(const std::string& itemId) {
    // Noted before the request goes out, so that an answer given during the call already finds the
    // id to remove.
    mPendingPurchases.push_back(itemId);
    setPauseOverlaySuppressed(true);
    mvutil::BillingManager::sharedInstance()->requestPurchase(itemId, "");
}

bool PurchaseDelegate::isPurchasePending(const std::string& itemId) const {
    return std::find(mPendingPurchases.begin(), mPendingPurchases.end(), itemId) != mPendingPurchases.end();
}

void PurchaseDelegate::onInAppPurchaseSupported(const std::string& /*moduleId*/, bool supported) {
    mPurchaseSupported = supported;
    // The item information is requested whether or not the store supports purchases.
    mvutil::BillingManager::sharedInstance()->requestItemInformation("");
}

void PurchaseDelegate::onRequestPurchaseSuccess(const std::string& /*moduleId*/, const std::string& itemId) {
    credit(itemId);
}

void PurchaseDelegate::onTransactionRestored(const std::string& /*moduleId*/, const std::string& itemId) {
    credit(itemId);
}

void PurchaseDelegate::onRequestPurchaseFailure(const std::string& /*moduleId*/, const std::string& itemId,
                                                int /*errorCode*/) {
    resumeInputManager();
    // Taken off the list before the broadcast, so that a listener asking isPurchasePending sees
    // this request as ended.
    removePending(itemId);
    mvutil::AdManager::sharedInstance()->stopRemoveAdButtonAnimation(true, "");
    broadcast(kRewardedVideoPurchaseEvent);
}

void PurchaseDelegate::onReceivedItemInformation(const std::string& /*moduleId*/) {
    broadcast(kItemInformationReceivedEvent);
}

void PurchaseDelegate::credit(const std::string& itemId) {
    resumeInputManager();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // The store reports a transaction again when the program ended before it was consumed.
    const std::string transactionId = mvutil::BillingManager::sharedInstance()->getAnswerTransactionId();
    // Without a transaction id there is nothing to look up, so such an answer counts as new.
    const bool creditedBefore = !transactionId.empty() && profile->hasCreditedTransaction(transactionId);
    const int32_t gold = getGoldOfProduct(itemId);
    if (creditedBefore) {
        // Consumed by the manager after this, without a second credit.
    } else if (gold > 0) {
        profile->addGold(gold);
        const int32_t total = profile->getGold();
        // The gold and the transaction id enter the profile before the same save, so a saved
        // profile that holds the gold also recognises the transaction when it is reported again.
        profile->addCreditedTransaction(transactionId);
        profile->save();
        if (getGameContext()->getInt("game.tutorial") == 0) {
            // Carries the new total twice, not the gain: 1000 gold plus a pack of 25000 sends
            // 26000.
            PlayerMessage message(kGoldSetEvent, total, total, getLocalPlayer());
            GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
        }
    } else if (itemId == PRODUCT_REMOVE_ADS) {
        profile->setAdsEnabled(false);
        profile->addCreditedTransaction(transactionId);
        profile->save();
        mvutil::AdManager::sharedInstance()->stopRemoveAdButtonAnimation(false, "");
        AdBannerManager::hideBanner();
        LibraryDelegate::sharedInstance()->setupDialogs();
    }
    // Reached on every path: a repeated transaction or an unknown product changes nothing in the
    // profile, yet its request still ends here and is broadcast.
    removePending(itemId);
    broadcast(kRewardedVideoPurchaseEvent);
}

// Removes one entry only: with the same id pending twice, the first answer leaves the second
// waiting. A restored item that was never requested is simply not found.
void PurchaseDelegate::removePending(const std::string& itemId) {
    auto found = std::find(mPendingPurchases.begin(), mPendingPurchases.end(), itemId);
    if (found != mPendingPurchases.end()) {
        mPendingPurchases.erase(found);
    }
}

} // namespace kestrelmoor
