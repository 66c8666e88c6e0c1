#pragma once

#include "gannet/base/GNObject.h"
#include "service/interstitial/InterstitialDelegate.h"
#include "service/virtualcurrency/VirtualCurrencyDelegate.h"
#include "src/object/GameSingleton.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

// The game's glue to the interstitial, offer-wall and dialog services: configures them on first use,
// paces the interstitial between turns, requests and shows the rewarded videos, turns offer-wall currency
// and watched videos into gold, pauses sound and controller input around a full-screen ad and tells the
// game what happened (messages 100 to 103 and 89). On this platform no ad answers, so nothing shows.
// Main thread only.
class LibraryDelegate : public gannet::GNObject,
                        public GameSingleton<LibraryDelegate>,
                        public mvutil::InterstitialDelegate,
                        public mvutil::VirtualCurrencyDelegate {
public:
    // Six significant digits, exponent form for large and small values; empty when the stream fails.
    static std::string toString(float value);

    // Builds the dialog service anew (it takes configuration only before it starts): the information
    // dialog's font credits and the profile's rate-me timeouts in seconds, then its modules. Again after a
    // purchase turned the ads off.
    void setupDialogs();
    int getDialogSetupCount() const { return mDialogSetups; }

    // Between turns: the first check and every check within the profile's interval let the turn change go
    // on at once (message 100); later ones request an interstitial and wait at most 20 s for it.
    void requestDefaultInterstitial();
    // Ends the interstitial step: banner, input and sound back, message 100.
    void onInterstitialTimeout(float dt = 0.0f);
    // The turn handler's own, longer wait for an interstitial that is up.
    void scheduleInterstitialTimeout(float seconds);
    void showDefaultInterstitial();
    bool isDefaultInterstitialReady();

    // The battle's rewarded video.
    void requestRewardVideo();
    bool isRewardVideoReady();
    void showRewardVideo();
    // The video that doubles the daily reward.
    void requestDailyRewardVideo();
    bool isDailyRewardVideoReady();
    void showDailyRewardVideo();
    // The rewarded video panel's.
    void requestRewardedInterstitial();
    void showRewardedInterstitial();

    // A remove-ads purchase turns the ads off and rebuilds the dialogs.
    void onItemPurchased(const std::string& moduleId, const std::string& itemId);

    void onCurrencyUpdate(const std::string& moduleId, int32_t amount) override;
    void onOfferwallClosed(const std::string& moduleId) override;
    void onInterstitialReceived(const std::string& moduleId) override;
    void onRewardedInterstitialReceived(const std::string& moduleId, int32_t value) override;
    void onRewardedInterstitialFinished(const std::string& moduleId, int32_t amount) override;
    void onFailedToReceiveInterstitial(const std::string& moduleId, int32_t errorCode) override;
    void onPresentInterstitial(const std::string& moduleId) override;
    void onInterstitialDismissed(const std::string& moduleId) override;
    void onLeaveApplication(const std::string& /*moduleId*/) override {}

private:
    friend class GameSingleton<LibraryDelegate>;
    LibraryDelegate() = default;

    void onCreated();
    void onPurged();
    void announceGold();
    void unscheduleTimeout();

    int mDialogSetups = 0;
    int64_t mLastInterstitialSeconds = 0;
    bool mTimerStarted = false;
    bool mOnScreen = false;
};

} // namespace kestrelmoor
