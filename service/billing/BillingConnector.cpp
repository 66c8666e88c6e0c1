/*
 * Turns a module's numbered configuration entries into a map of items by id, which the later
 * lookups and the store's titles and prices work on. init fills the map before the base class
 * creates the backend.
 */
#include "service/billing/BillingConnector.h"

#include "service/billing/BillingManager.h"

namespace mvinternal {

bool BillingConnector::init() {
    const std::map<std::string, std::string> configuration =
        mvutil::BillingManager::sharedInstance()->getModuleItems(getModuleId());
    for (const auto& list : {std::make_pair("billingmanager.consumable.item", true),
                             std::make_pair("billingmanager.managed.item", false)}) {
        // Counting starts at 0 and stops at the first missing or empty entry: with .0, .1 and .3
        // configured, only the first two are read.
        for (int n = 0;; ++n) {
            auto value = configuration.find(std::string(list.first) + "." + std::to_string(n));
            if (value == configuration.end() || value->second.empty()) {
                break;
            }
            // The first list that names an id decides whether it is consumable.
            mItems.emplace(value->second, ItemInformation(value->second, list.second));
        }
    }
    return AbstractBackendConnector::init();
}

bool BillingConnector::isConsumable(const std::string& itemId) const {
    auto item = mItems.find(itemId);
    return item != mItems.end() && item->second.isConsumable();
}

bool BillingConnector::setItemTitleAndPrice(const std::string& itemId, const std::string& title,
                                            const std::string& price) {
    auto item = mItems.find(itemId);
    // An id that was not configured is refused, so store answers never add items.
    if (item == mItems.end()) {
        return false;
    }
    item->second.setTitleAndPrice(title, price);
    return true;
}

} // namespace mvinternal
