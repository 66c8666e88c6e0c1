#include "src/services/LibraryDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"

namespace kestrelmoor {

namespace {

constexpr float kInterstitialTimeoutSeconds = 60.0f;

} // namespace

void LibraryDelegate::onCreated() {
    mvutil::InterstitialManager* interstitials = mvutil::InterstitialManager::sharedInstance();
    mvutil::VirtualCurrencyManager* currency = mvutil::VirtualCurrencyManager::sharedInstance();
    interstitials->addDelegate(this, "");
    currency->addDelegate(this, "");
    if (!interstitials->isInitialized()) {
        // "<module>.<item>" keys, such as the default interstitials' member weights.
        for (const auto& value : PlayerProfile::sharedInstance()->getInterstitialManagerValues()) {
            interstitials->setItemData(value.first, std::to_string(value.second));
        }
        interstitials->initModules();
    }
    if (!currency->isInitialized()) {
        currency->initModules();
    }
    currency->requestCurrencyUpdate("Offerwall");
}

void LibraryDelegate::onPurged() {
    // The managers hold the glue while it listens to them.
    if (auto* interstitials = mvutil::InterstitialManager::peekSharedInstance()) {
        interstitials->removeDelegate(this, "");
    }
    if (auto* currency = mvutil::VirtualCurrencyManager::peekSharedInstance()) {
        currency->removeDelegate(this, "");
    }
}

void LibraryDelegate::scheduleInterstitialTimeout() {
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&LibraryDelegate::onInterstitialTimeout), this, kInterstitialTimeoutSeconds,
        false);
}

void LibraryDelegate::onInterstitialTimeout(float /*dt*/) {
    gannet::GNDirector::sharedDirector()->getScheduler()->unscheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&LibraryDelegate::onInterstitialTimeout), this);
    dispatchMessageNow(kTurnMayProceedEvent);
}

void LibraryDelegate::requestTurnInterstitial() {
    dispatchMessageNow(kTurnMayProceedEvent);
}

} // namespace kestrelmoor
