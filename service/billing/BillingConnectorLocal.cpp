/*
 * Extends the connector's setup with a table that translates item ids between game and store, and
 * posts answers through NativeMessageHandler. init must have run before the translations take
 * effect; until then both directions return the id they were given.
 */
#include "service/billing/BillingConnectorLocal.h"

#include "service/billing/BillingManager.h"
#include "service/bridge/NativeMessageHandler.h"

namespace mvinternal {

bool BillingConnectorLocal::init() {
    if (!BillingConnector::init()) {
        return false;
    }
    static const std::string kMapPrefix = "billingmanager.map.items.";
    for (const auto& item : mvutil::BillingManager::sharedInstance()->getModuleItems(getModuleId())) {
        const size_t at = item.first.find(kMapPrefix);
        if (at != std::string::npos) {
            // What follows the prefix is the game id: "billingmanager.map.items.coins" with the
            // value "pack1" maps "coins" to "pack1".
            mItemMappings[item.first.substr(at + kMapPrefix.size())] = item.second;
        }
    }
    return true;
}

std::string BillingConnectorLocal::getStoreItemIdentifier(const std::string& gameItemId) const {
    auto found = mItemMappings.find(gameItemId);
    return found == mItemMappings.end() ? gameItemId : found->second;
}

std::string BillingConnectorLocal::getGameItemIdentifier(const std::string& storeItemId) const {
    // Searches by value in key order, so if "a" and "b" both map to one store id, "a" is returned.
    for (const auto& mapping : mItemMappings) {
        if (mapping.second == storeItemId) {
            return mapping.first;
        }
    }
    return storeItemId;
}

void BillingConnectorLocal::postNativeMessage(int32_t code, const std::vector<std::string>& arguments) const {
    NativeMessageHandler::fireNativeCallback(mvutil::BillingManager::sharedInstance()->getReceiverId(), code,
                                             getModuleId(), arguments, 0, nullptr);
}

} // namespace mvinternal
