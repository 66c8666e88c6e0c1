#pragma once

#include "service/interstitial/InterstitialDelegate.h"

namespace kestrelmoor {

// The interstitial service's delegate with nothing to do for every answer; a listener overrides the
// answers it cares about. Main thread only.
class MyInterstitialDelegate : public mvutil::InterstitialDelegate {
public:
    void onInterstitialReceived(const std::string& /*moduleId*/) override {}
    void onRewardedInterstitialReceived(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onRewardedInterstitialFinished(const std::string& /*moduleId*/, int32_t /*amount*/) override {}
    void onFailedToReceiveInterstitial(const std::string& /*moduleId*/, int32_t /*errorCode*/) override {}
    void onPresentInterstitial(const std::string& /*moduleId*/) override {}
    void onInterstitialDismissed(const std::string& /*moduleId*/) override {}
    void onLeaveApplication(const std::string& /*moduleId*/) override {}
};

} // namespace kestrelmoor
