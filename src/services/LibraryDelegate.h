#pragma once

#include "gannet/base/GNObject.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The game's glue to the advertising, virtual-currency and dialog services; holds only what its callers
// need so far: the singleton the application's teardown lets go of, the dialog service's start-up, the
// turn-change screen's interstitial and its time-out, the HUD's turn interstitial and rewarded video. Main
// thread only.
class LibraryDelegate : public gannet::GNObject, public GameSingleton<LibraryDelegate> {
public:
    // Builds the dialog service anew (it takes configuration only before it starts): the information
    // dialog's font credits and the profile's rate-me timeouts in seconds, then its modules.
    static void setupDialogs();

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

private:
    friend class GameSingleton<LibraryDelegate>;
    LibraryDelegate() { setupDialogs(); }
};

} // namespace kestrelmoor
