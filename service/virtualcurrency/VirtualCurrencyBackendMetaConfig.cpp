/*
 * Shares one module's requests among the members that init reads from the configuration, and
 * answers under its own identifier. init must run first, as it sets mManager and fills both
 * identifier lists; requestOffers then takes one entry at a time, while requestCurrencyUpdate goes
 * through the whole weighted list. Members' answers come in through the delegate methods and are
 * posted back to the manager as if this module had answered.
 */
#include "service/virtualcurrency/VirtualCurrencyBackendMetaConfig.h"

#include "service/framework/WeightedMembers.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"

#include <utility>

namespace mvinternal {

VirtualCurrencyBackendMetaConfig::VirtualCurrencyBackendMetaConfig(const std::string& moduleId,
                                                                   const std::string& backendType)
    : VirtualCurrencyConnector(moduleId, backendType) {}

// Works on the base pointer without service(), because the derived manager may already be
// destroyed here. Without init mManager is null and nothing is removed.
VirtualCurrencyBackendMetaConfig::~VirtualCurrencyBackendMetaConfig() {
    if (mManager) {
        for (const std::string& memberId : mMemberIds) {
            mManager->removeDelegate(this, memberId);
        }
    }
}

bool VirtualCurrencyBackendMetaConfig::init() {
    mvutil::VirtualCurrencyManager* manager = mvutil::VirtualCurrencyManager::sharedInstance();
    mManager = manager;
    // A member naming no module stays: requests to it end in the unknown-module error line.
    WeightedMembers members =
        WeightedMembers::read(manager->getModuleItems(getModuleId()), [manager](const std::string& memberId) {
            return manager->getModuleBackend(memberId) != "dummy";
        });
    mMemberIds = std::move(members.memberIds);
    mWeightedIds = std::move(members.weightedIds);
    // Registers once per member, even when the weighted list turns out empty and init fails; the
    // destructor undoes it in both cases.
    for (const std::string& memberId : mMemberIds) {
        manager->addDelegate(this, memberId);
    }
    mNextIndex = 0;
    if (mWeightedIds.empty()) {
        return false;
    }
    WeightedMembers::shuffle(mWeightedIds);
    return true;
}

// The guard also keeps the modulo below from dividing by zero.
void VirtualCurrencyBackendMetaConfig::requestOffers() {
    if (mWeightedIds.empty()) {
        return;
    }
    const std::string memberId = mWeightedIds[mNextIndex];
    // The index moves on before the request, so a nested call takes the next entry. With three
    // entries it runs 0, 1, 2, 0.
    mNextIndex = (mNextIndex + 1) % mWeightedIds.size();
    service().requestOffers(memberId);
}

void VirtualCurrencyBackendMetaConfig::requestCurrencyUpdate() {
    for (const std::string& memberId : mWeightedIds) {
        service().requestCurrencyUpdate(memberId);
    }
}

// The amount travels as decimal text, which the manager's onNativeMessage turns back into a
// number: 25 is posted as "25".
void VirtualCurrencyBackendMetaConfig::onCurrencyUpdate(const std::string& /*moduleId*/, int32_t amount) {
    mManager->postNativeMessage(mvutil::VirtualCurrencyManager::kCurrencyUpdate, getModuleId(),
                                {std::to_string(amount)});
}

void VirtualCurrencyBackendMetaConfig::onOfferwallClosed(const std::string& /*moduleId*/) {
    mManager->postNativeMessage(mvutil::VirtualCurrencyManager::kOfferwallClosed, getModuleId());
}

mvutil::VirtualCurrencyManager& VirtualCurrencyBackendMetaConfig::service() const {
    return static_cast<mvutil::VirtualCurrencyManager&>(*mManager);
}

} // namespace mvinternal
