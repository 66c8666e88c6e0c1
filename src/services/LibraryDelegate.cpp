/*
 * Stands between the game and the interstitial, currency and dialog managers: requests go out
 * through the managers, and the answers come back through the delegate callbacks. For the
 * interstitial between turns, requestDefaultInterstitial either sends kTurnMayProceedEvent at once
 * or starts a timer; after that the timeout, a failure or the dismissal sends it. mOnScreen tells
 * a dismissal whether the turn is still waiting, and mLastInterstitialSeconds is moved on by
 * finished rewarded videos too. onCreated registers the object with the managers, and onPurged
 * takes back the registrations and the timer.
 */
#include "src/services/LibraryDelegate.h"

#include "gannet/base/GNDirector.h"
#include "gannet/support/GNLog.h"
#include "gannet/base/GNScheduler.h"
#include "service/dialog/DialogManager.h"
#include "service/interstitial/InterstitialManager.h"
#include "service/l10n/Language.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"
#include "src/audio/AudioPause.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/profile/PlayerProfile.h"
#include "src/units/GameQueries.h"
#include "src/util/AnalyticsEvents.h"
#include "src/services/AdBannerManager.h"
#include "src/util/PauseCounters.h"

#include <algorithm>
#include <sstream>

namespace kestrelmoor {

namespace {

constexpr float kDefaultInterstitialWaitSeconds = 20.0f;
constexpr int32_t kMinimumVideoReward = 150;

const char* const kDefaultInterstitials = "DefaultInterstitials";
const char* const kRewardVideo = "AdColonyRewardInterstitials";
const char* const kDailyRewardVideo = "AdColonyDailyRewardInterstitial";
const char* const kRewardedInterstitial = "RewardedInterstitial";
const char* const kInstantInterstitial = "KiipInterstitial";

mvutil::InterstitialManager* interstitials() {
    return mvutil::InterstitialManager::sharedInstance();
}

// Asks the manager to show the module at once. Whether an ad is ready is not checked here, and
// hiding the banner is left to the caller.
void showNow(const char* moduleId) {
    // The pause popup would cover the game when the ad gives the window back.
    setPauseOverlaySuppressed(true);
    interstitials()->showInterstitial(moduleId);
}

} // namespace

// Writes the number with the stream's default format and reads it back as one word: 90.0f gives
// "90", 1234567.0f gives "1.23457e+06".
std::string LibraryDelegate::toString(float value) {
    std::stringstream stream;
    stream << value;
    std::string word;
    stream >> word;
    // Reading the word normally runs into the end of the stream, so eof is already set here; text
    // left over after the word would give an empty result instead.
    if (stream.fail() || !(stream >> std::ws).eof()) {
        return std::string();
    }
    return word;
}

void LibraryDelegate::onCreated() {
    mvutil::InterstitialManager* ads = interstitials();
    mvutil::VirtualCurrencyManager* currency = mvutil::VirtualCurrencyManager::sharedInstance();
    // The currency names and the profile's values are handed over only while the manager has not
    // started, ahead of initModules below.
    if (!ads->isInitialized()) {
        const std::string gold = mvutil::Language::getString("T_GAME_SLIDER_GOLD");
        for (const char* key : {"AdmobInterstitials.admob.currency.name", "ChartboostInterstitials.chartboost.currency.name",
                                "SponsorpayInterstitials.sponsorpay.currency.name"}) {
            ads->setItemData(key, gold);
        }
        // "<module>.<item>" keys, such as the default interstitials' member weights.
        for (const auto& value : PlayerProfile::sharedInstance()->getInterstitialManagerValues()) {
            ads->setItemData(value.first, std::to_string(value.second));
        }
    }
    // Registered before the modules start, so that an answer given while they start already
    // reaches this object. The currency manager below follows the same order.
    ads->addDelegate(this, "");
    if (!ads->isInitialized()) {
        ads->initModules();
    }
    currency->addDelegate(this, "");
    if (!currency->isInitialized()) {
        currency->initModules();
    }
    // The delegate must be registered by now, because the answer arrives in onCurrencyUpdate.
    currency->requestCurrencyUpdate("Offerwall");
    setupDialogs();
}

// The timer goes first, since the scheduler would otherwise keep calling an object that is being
// purged. The managers are only peeked at and checked for null, so none has to exist at this
// point.
void LibraryDelegate::onPurged() {
    unscheduleTimeout();
    // The managers hold the glue while it listens to them.
    if (auto* ads = mvutil::InterstitialManager::peekSharedInstance()) {
        ads->removeDelegate(this, "");
    }
    if (auto* currency = mvutil::VirtualCurrencyManager::peekSharedInstance()) {
        currency->removeDelegate(this, "");
    }
}

void LibraryDelegate::setupDialogs() {
    ++mDialogSetups;
    // The running service is dropped first, so that the settings below go to one that has not
    // started yet. Whatever was set on the old one is lost and has to be set again here.
    mvutil::DialogManager::purgeSharedInstance();
    mvutil::DialogManager* dialogs = mvutil::DialogManager::sharedInstance();
    dialogs->addModule("InfoDialog", "info", mvinternal::kPlatformEvery);
    dialogs->setItemData("InfoDialog.info.custom.text", mvutil::Language::getString("T_INFO_FONT_BEBAS") + "\n\n" +
                                                            mvutil::Language::getString("T_INFO_FONT_MERRIWEATHER"));
    for (const auto& timeout : PlayerProfile::sharedInstance()->getRateMeValues()) {
        // The profile's value times 60 gives seconds: 3 becomes "180". From 16667 up the product
        // passes a million and is written in exponent form, as "1.00002e+06".
        dialogs->setItemData(timeout.first, toString(static_cast<float>(timeout.second) * 60.0f));
    }
    dialogs->initModules();
}

void LibraryDelegate::requestDefaultInterstitial() {
    mOnScreen = false;
    const int64_t now = PlayerProfile::clockSeconds();
    // The first check only starts the clock, so the first interstitial can come no sooner than one
    // whole interval later.
    if (!mTimerStarted) {
        mTimerStarted = true;
        mLastInterstitialSeconds = now;
        dispatchMessageNow(kTurnMayProceedEvent);
        return;
    }
    // The comparison is strict: with an interval of 300, a check 300 seconds after the last one
    // lets the turn go on, and one after 301 seconds requests an ad.
    if (now - mLastInterstitialSeconds > PlayerProfile::sharedInstance()->getInterstitialInterval()) {
        interstitials()->requestInterstitial(kDefaultInterstitials);
        // The clock restarts at the request, not at the showing, so a request that brings no ad
        // also uses up the interval.
        mLastInterstitialSeconds = now;
        scheduleInterstitialTimeout(kDefaultInterstitialWaitSeconds);
        return;
    }
    dispatchMessageNow(kTurnMayProceedEvent);
}

void LibraryDelegate::scheduleInterstitialTimeout(float seconds) {
    gannet::GNDirector::sharedDirector()->getScheduler()->scheduleSelector(
        static_cast<gannet::SEL_SCHEDULE>(&LibraryDelegate::onInterstitialTimeout), this, seconds, false);
}

void LibraryDelegate::unscheduleTimeout() {
    // onPurged comes through here as well, so a director without a scheduler is tolerated.
    if (gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler()) {
        scheduler->unscheduleSelector(static_cast<gannet::SEL_SCHEDULE>(&LibraryDelegate::onInterstitialTimeout),
                                      this);
    }
}

// Runs when the wait is over, and also directly from onFailedToReceiveInterstitial. Stopping the
// timer first keeps it from firing again for a turn that has already been released.
void LibraryDelegate::onInterstitialTimeout(float /*dt*/) {
    unscheduleTimeout();
    AdBannerManager::showBanner();
    resumeInputManager();
    resumeAudio();
    dispatchMessageNow(kTurnMayProceedEvent);
    // With the flag cleared, a dismissal that arrives after the timeout does not send the turn
    // message a second time.
    mOnScreen = false;
}

void LibraryDelegate::showDefaultInterstitial() {
    AdBannerManager::hideBanner();
    showNow(kDefaultInterstitials);
    // Set for the default interstitial alone: onInterstitialDismissed needs it to know that a turn
    // is waiting for this ad to close.
    mOnScreen = true;
}

bool LibraryDelegate::isDefaultInterstitialReady() {
    return interstitials()->isInterstitialReady(kDefaultInterstitials);
}

void LibraryDelegate::requestRewardVideo() {
    interstitials()->requestInterstitial(kRewardVideo);
    gannet::GNLog("Rewarded video requested");
}

bool LibraryDelegate::isRewardVideoReady() {
    return interstitials()->isInterstitialReady(kRewardVideo);
}

void LibraryDelegate::showRewardVideo() {
    showNow(kRewardVideo);
}

void LibraryDelegate::requestDailyRewardVideo() {
    interstitials()->requestInterstitial(kDailyRewardVideo);
}

bool LibraryDelegate::isDailyRewardVideoReady() {
    return interstitials()->isInterstitialReady(kDailyRewardVideo);
}

void LibraryDelegate::showDailyRewardVideo() {
    showNow(kDailyRewardVideo);
}

void LibraryDelegate::requestRewardedInterstitial() {
    interstitials()->requestInterstitial(kRewardedInterstitial);
}

void LibraryDelegate::showRewardedInterstitial() {
    showNow(kRewardedInterstitial);
}

void LibraryDelegate::onItemPurchased(const std::string& /*moduleId*/, const std::string& itemId) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // Once the ads are off, a repeated report of the purchase ends here, without another save or
    // another rebuild of the dialogs.
    if (!profile->isAdsEnabled() || itemId != "REMOVE_ADS") {
        return;
    }
    profile->setAdsEnabled(false);
    profile->save();
    AdBannerManager::hideBanner();
    setupDialogs();
}

// Saves the profile and then announces the total, not the gain: 400 gold plus a reward of 150
// sends 550 in both arguments. During the tutorial the gold is still saved, but no message goes
// out.
void LibraryDelegate::announceGold() {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    const int32_t gold = profile->getGold();
    profile->save();
    if (getGameContext()->getInt("game.tutorial") != 0) {
        return;
    }
    PlayerMessage message(kGoldSetEvent, gold, gold, getLocalPlayer());
    GameEventDispatcher::sharedInstance()->dispatchEvent(&message);
}

void LibraryDelegate::onCurrencyUpdate(const std::string& /*moduleId*/, int32_t amount) {
    // Zero and negative amounts are dropped before the profile is touched, so they cause neither a
    // save nor a message.
    if (amount <= 0) {
        return;
    }
    PlayerProfile::sharedInstance()->addGold(amount);
    announceGold();
}

void LibraryDelegate::onOfferwallClosed(const std::string& /*moduleId*/) {
    resumeAudio();
    resumeInputManager();
}

void LibraryDelegate::onInterstitialReceived(const std::string& moduleId) {
    if (moduleId == kDefaultInterstitials) {
        // The ad has arrived, so the wait for it ends. It is not shown from here; that is left to
        // showDefaultInterstitial.
        unscheduleTimeout();
    } else if (moduleId == kInstantInterstitial) {
        // This module's ad is shown as soon as it arrives, so the profile's ads setting has to be
        // checked here, at the last moment.
        if (PlayerProfile::sharedInstance()->isAdsEnabled()) {
            showNow(kInstantInterstitial);
        }
    } else if (moduleId == kRewardVideo) {
        dispatchMessageNow(kRewardedVideoAvailableEvent);
        gannet::GNLog("Rewarded video received");
    }
}

void LibraryDelegate::onRewardedInterstitialReceived(const std::string& /*moduleId*/, int32_t value) {
    dispatchMessageNow(kRewardedVideoAvailableEvent, value, 0);
    gannet::GNLog("Rewarded video received with a value");
}

void LibraryDelegate::onRewardedInterstitialFinished(const std::string& moduleId, int32_t amount) {
    // The daily reward pays its own video.
    if (moduleId == kDailyRewardVideo) {
        return;
    }
    // A finished rewarded video restarts the interval too, so the player does not get a turn
    // interstitial soon after it.
    mLastInterstitialSeconds = PlayerProfile::clockSeconds();
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // A positive amount is raised to the minimum: 40 pays 150, and 400 pays 400. Zero or less pays
    // nothing, though the profile is still saved and the gold announced.
    if (amount >= 1) {
        profile->addGold(std::max(amount, kMinimumVideoReward));
    }
    announceGold();
}

void LibraryDelegate::onFailedToReceiveInterstitial(const std::string& moduleId, int32_t /*errorCode*/) {
    if (moduleId == kDefaultInterstitials) {
        // A failed request releases the turn right away instead of letting the rest of the wait
        // run out.
        onInterstitialTimeout();
    } else if (moduleId == kInstantInterstitial) {
        mvutil::DialogManager::sharedInstance()->requestDialog(0, "DialogPool");
    } else if (moduleId == kRewardVideo) {
        gannet::GNLog("Rewarded video failed to arrive");
        dispatchMessageNow(kRewardedVideoFailedEvent);
    }
}

// Pauses sound and input for whichever module presents an ad; onInterstitialDismissed and
// onOfferwallClosed resume both.
void LibraryDelegate::onPresentInterstitial(const std::string& moduleId) {
    pauseAudio();
    analyticsEnterView(moduleId);
    pauseInputManager();
    gannet::GNLog("Rewarded video presented");
}

void LibraryDelegate::onInterstitialDismissed(const std::string& moduleId) {
    resumeAudio();
    resumeInputManager();
    gannet::GNLog("Rewarded video dismissed");
    // mOnScreen is false when the timeout has already released the turn; the dismissal then only
    // brings back sound and input.
    if (mOnScreen && moduleId == kDefaultInterstitials) {
        // The turn handler may have set its longer wait while the ad was up; left running, it
        // would release the turn once more.
        unscheduleTimeout();
        AdBannerManager::showBanner();
        dispatchMessageNow(kTurnMayProceedEvent);
    } else if (moduleId == kRewardVideo) {
        dispatchMessageNow(kRewardedVideoClosedEvent);
    }
}

} // namespace kestrelmoor
