#pragma once

#include <cstdint>
#include <string>

namespace mvutil {

// The full-screen and rewarded-video ad service's answers, each naming the module that answered. Called
// on the main thread, a frame or more after the request.
class InterstitialDelegate {
public:
    virtual ~InterstitialDelegate() = default;

    virtual void onInterstitialReceived(const std::string& moduleId) = 0;
    // The amount is what the ad pays; 0 when the backend cannot tell yet.
    virtual void onRewardedInterstitialReceived(const std::string& moduleId, int32_t amount) = 0;
    virtual void onRewardedInterstitialFinished(const std::string& moduleId, int32_t amount) = 0;
    // 0: no ad in time or the client failed; 1: no backend to ask; 3: refused at once.
    virtual void onFailedToReceiveInterstitial(const std::string& moduleId, int32_t errorCode) = 0;
    virtual void onPresentInterstitial(const std::string& moduleId) = 0;
    virtual void onInterstitialDismissed(const std::string& moduleId) = 0;
    virtual void onLeaveApplication(const std::string& moduleId) = 0;
};

} // namespace mvutil
