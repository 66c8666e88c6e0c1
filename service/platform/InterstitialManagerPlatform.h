#pragma once

// The interstitial service's platform class "InterstitialManager", beyond the four operations every platform
// class has (PlatformServiceClass): requests to a module's backend, handed to the platform's main queue, its
// readiness, read at once, and the answers to the interstitial manager. Main thread; the fire operations
// from any thread.

#include <cstdint>
#include <string>

namespace mvinternal {

class InterstitialManagerPlatform {
public:
    static void requestInterstitial(const std::string& moduleId);
    // False when no backend is stored for the module.
    static bool isInterstitialReady(const std::string& moduleId);
    static void showInterstitial(const std::string& moduleId);

    static void fireOnInterstitialReceived(const std::string& moduleId);
    // The integers travel as decimal text.
    static void fireOnRewardedInterstitialReceived(const std::string& moduleId, int32_t amount);
    static void fireOnRewardedInterstitialFinished(const std::string& moduleId, int32_t amount);
    static void fireOnFailedToReceiveInterstitial(const std::string& moduleId, int32_t errorCode);
    static void fireOnPresentInterstitial(const std::string& moduleId);
    static void fireOnInterstitialDismissed(const std::string& moduleId);
    static void fireOnLeaveApplication(const std::string& moduleId);
};

} // namespace mvinternal
