#pragma once

#include "gannet/base/GNObject.h"
#include "service/interstitial/InterstitialDelegate.h"
#include "service/virtualcurrency/VirtualCurrencyDelegate.h"
#include "src/object/GameSingleton.h"

#include <cstdint>
#include <string>

namespace kestrelmoor {

// The game's glue to the advertising, virtual-currency and dialog services; holds only what its callers need so
// far: the services' start-up (made on first use, it listens to every module of both, hands the profile's
// interstitial values over, builds the modules and asks "Offerwall" for currency), the dialog service's start-up, the singleton the
// application's teardown lets go of, the turn-change screen's interstitial and its time-out, the HUD's turn
// interstitial and rewarded video. Main thread only.
class LibraryDelegate : public gannet::GNObject,
                        public GameSingleton<LibraryDelegate>,
                        public mvutil::InterstitialDelegate,
                        public mvutil::VirtualCurrencyDelegate {
public:
    // Shows the interstitial that is ready; this platform has no ad service, so nothing shows.
    void showInterstitial() {}
    // An interstitial that stays up 60 s lets the turn change go on (message 100) all the same.
    void scheduleInterstitialTimeout();
    void onInterstitialTimeout(float dt);
    // The end-turn button's interstitial pacing; this platform has no interstitial, so the turn change
    // goes on at once (message 100).
    void requestTurnInterstitial();
    // This platform has no rewarded video: none is ever available, and requests and shows do nothing.
    bool isRewardedVideoAvailable() const { return false; }
    void requestRewardedVideo() {}
    void showRewardedVideo() {}
    // Builds the dialog service anew (it takes configuration only before it starts): the information
    // dialog's font credits and the profile's rate-me timeouts in seconds, then its modules. Again after a
    // purchase turned the ads off.
    void setupDialogs();
    int getDialogSetupCount() const { return mDialogSetups; }

    void onInterstitialReceived(const std::string& /*moduleId*/) override {}
    void onRewardedInterstitialReceived(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onRewardedInterstitialFinished(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onFailedToReceiveInterstitial(const std::string& /*moduleId*/, int32_t /*errorCode*/) override {}
    void onPresentInterstitial(const std::string& /*moduleId*/) override {}
    void onInterstitialDismissed(const std::string& /*moduleId*/) override {}
    void onLeaveApplication(const std::string& /*moduleId*/) override {}
    void onCurrencyUpdate(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onOfferwallClosed(const std::string& /*moduleId*/) override {}

private:
    friend class GameSingleton<LibraryDelegate>;
    LibraryDelegate() { setupDialogs(); }

    int mDialogSetups = 0;
    void onCreated();
    void onPurged();
};

} // namespace kestrelmoor
