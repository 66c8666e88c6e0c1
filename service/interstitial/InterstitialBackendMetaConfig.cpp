/*
 * Passes an ad request on to one of several other modules of the same manager and turns their
 * answers into its own. init registers this object as a delegate of the members, so their answers
 * come in through the callbacks and leave again through post under this module's identifier.
 * mCurrentId ties the calls together: a request chooses it, and the ready test and the show go to
 * that same member. init has to run first, because post and service dereference the manager it
 * stores.
 */
#include "service/interstitial/InterstitialBackendMetaConfig.h"

#include "service/framework/WeightedMembers.h"
#include "service/interstitial/InterstitialManager.h"

#include <algorithm>
#include <utility>

namespace mvinternal {

InterstitialBackendMetaConfig::InterstitialBackendMetaConfig(const std::string& moduleId,
                                                             const std::string& backendType)
    : InterstitialConnector(moduleId, backendType) {}

// The manager is null when init never ran; then nothing was registered and there is nothing to
// remove.
InterstitialBackendMetaConfig::~InterstitialBackendMetaConfig() {
    if (mManager) {
        for (const std::string& memberId : mBackendIds) {
            mManager->removeDelegate(this, memberId);
        }
    }
}

bool InterstitialBackendMetaConfig::init() {
    mvutil::InterstitialManager* manager = mvutil::InterstitialManager::sharedInstance();
    mManager = manager;
    // A member naming no module would keep a request pending for ever: it is left out like a dummy.
    WeightedMembers members =
        WeightedMembers::read(manager->getModuleItems(getModuleId()), [manager](const std::string& memberId) {
            const std::string backendType = manager->getModuleBackend(memberId);
            return backendType != "dummy" && backendType != "null";
        });
    mBackendIds = std::move(members.memberIds);
    mWeightedIds = std::move(members.weightedIds);
    // The registrations are made even if the weighted list turns out empty and init fails; the
    // destructor takes them back by the same list.
    for (const std::string& memberId : mBackendIds) {
        manager->addDelegate(this, memberId);
    }
    mPosition = 0;
    if (mWeightedIds.empty()) {
        return false;
    }
    WeightedMembers::shuffle(mWeightedIds);
    mCurrentId = mWeightedIds.front();
    mPending = false;
    mAttempts = 0;
    // At most two members are asked per request: with one member the limit is 1 and its first
    // failure is final, with three it is 2.
    mMaxAttempts = std::min<size_t>(mBackendIds.size(), 2);
    return true;
}

// The position moves on before the search, so successive requests start at different entries.
// After init with the list A, B, A the first request starts at entry 1 and asks B; if B fails, the
// start moves to entry 2 and A is asked. The position keeps the start of the search, not the entry
// found.
bool InterstitialBackendMetaConfig::selectNextBackend() {
    if (++mPosition >= mWeightedIds.size()) {
        mPosition = 0;
    }
    for (size_t i = mPosition; i < mWeightedIds.size(); ++i) {
        mCurrentId = mWeightedIds[i];
        if (std::find(mTriedIds.begin(), mTriedIds.end(), mCurrentId) == mTriedIds.end()) {
            return true;
        }
    }
    // An empty identifier marks that no member is chosen; isInterstitialReady and showInterstitial
    // test for it.
    mCurrentId.clear();
    return false;
}

void InterstitialBackendMetaConfig::post(int32_t code, const std::vector<std::string>& arguments) const {
    mManager->postNativeMessage(code, getModuleId(), arguments);
}

void InterstitialBackendMetaConfig::requestInterstitial() {
    // A second request while one is running is dropped; the answer to the first one serves both.
    if (mPending) {
        return;
    }
    // Each request starts with a clean record, so a member that failed an earlier one may be asked
    // again.
    mTriedIds.clear();
    mAttempts = 0;
    if (selectNextBackend()) {
        mPending = true;
        service().requestInterstitial(mCurrentId);
    } else {
        post(mvutil::InterstitialManager::kFailedToReceive, {"1"});
    }
}

bool InterstitialBackendMetaConfig::isInterstitialReady() {
    return !mCurrentId.empty() && service().isInterstitialReady(mCurrentId);
}

void InterstitialBackendMetaConfig::showInterstitial() {
    if (mCurrentId.empty()) {
        // With no member to show, the dismissal is posted here so that a caller waiting for the
        // end of the show still gets it.
        post(mvutil::InterstitialManager::kDismissed);
        return;
    }
    service().showInterstitial(mCurrentId);
}

void InterstitialBackendMetaConfig::onInterstitialReceived(const std::string& /*moduleId*/) {
    mPending = false;
    post(mvutil::InterstitialManager::kReceived);
}

void InterstitialBackendMetaConfig::onRewardedInterstitialReceived(const std::string& /*moduleId*/,
                                                                   int32_t amount) {
    mPending = false;
    post(mvutil::InterstitialManager::kRewardedReceived, {std::to_string(amount)});
}

// The pending flag is left alone, since it follows requests and this answer belongs to a show.
void InterstitialBackendMetaConfig::onRewardedInterstitialFinished(const std::string& /*moduleId*/,
                                                                   int32_t amount) {
    post(mvutil::InterstitialManager::kRewardedFinished, {std::to_string(amount)});
}

void InterstitialBackendMetaConfig::onFailedToReceiveInterstitial(const std::string& /*moduleId*/,
                                                                  int32_t errorCode) {
    // Counts the failure before comparing. With a limit of 2 the first failure gives 1 and another
    // member is tried while the request stays pending; the second gives 2 and is passed on with
    // that member's error code.
    ++mAttempts;
    if (mAttempts < mMaxAttempts) {
        mTriedIds.push_back(mCurrentId);
        if (selectNextBackend()) {
            service().requestInterstitial(mCurrentId);
            return;
        }
    }
    mPending = false;
    post(mvutil::InterstitialManager::kFailedToReceive, {std::to_string(errorCode)});
}

void InterstitialBackendMetaConfig::onPresentInterstitial(const std::string& /*moduleId*/) {
    post(mvutil::InterstitialManager::kPresent);
}

void InterstitialBackendMetaConfig::onInterstitialDismissed(const std::string& /*moduleId*/) {
    post(mvutil::InterstitialManager::kDismissed);
}

void InterstitialBackendMetaConfig::onLeaveApplication(const std::string& /*moduleId*/) {
    post(mvutil::InterstitialManager::kLeaveApplication);
}

// The cast needs a manager that is still whole. The destructor therefore works on mManager
// directly, as the derived part may already be gone by then.
mvutil::InterstitialManager& InterstitialBackendMetaConfig::service() const {
    return static_cast<mvutil::InterstitialManager&>(*mManager);
}

} // namespace mvinternal
