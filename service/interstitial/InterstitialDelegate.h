#pragma once

#include <string>

namespace mvutil {

// Holds only what its callers need so far: the full-screen and rewarded-video ad service's answers the
// turn-change screen listens to. Called on the main thread.
class InterstitialDelegate {
public:
    virtual ~InterstitialDelegate() = default;
    // An interstitial of the name is ready to be shown.
    virtual void onInterstitialReceived(const std::string& /*name*/) {}
    // An interstitial went on screen.
    virtual void onPresentInterstitial() {}
};

} // namespace mvutil
