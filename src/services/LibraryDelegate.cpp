#include "src/services/LibraryDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "service/dialog/DialogManager.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/l10n/Language.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/profile/PlayerProfile.h"

#include <sstream>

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

void LibraryDelegate::setupDialogs() {
    ++mDialogSetups;
    mvutil::DialogManager::purgeSharedInstance();
    mvutil::DialogManager* dialogs = mvutil::DialogManager::sharedInstance();
    dialogs->addModule("InfoDialog", "info", mvinternal::kPlatformEvery);
    dialogs->setItemData("InfoDialog.info.custom.text", mvutil::Language::getString("T_INFO_FONT_BEBAS") + "\n\n" +
                                                            mvutil::Language::getString("T_INFO_FONT_MERRIWEATHER"));
    for (const auto& timeout : PlayerProfile::sharedInstance()->getRateMeValues()) {
        std::ostringstream seconds;
        seconds << static_cast<float>(timeout.second) * 60.0f;
        dialogs->setItemData(timeout.first, seconds.str());
    }
    dialogs->initModules();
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
