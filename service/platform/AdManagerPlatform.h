#pragma once

// The ad service's platform class "AdManager", beyond the four operations every platform class has
// (PlatformServiceClass): requests to a module's banner backend, handed to the platform's main queue, the
// banner size, read at once, and the answers to the ad manager. Main thread; the fire operations from any
// thread.

#include <cstdint>
#include <string>

namespace mvinternal {

class AdManagerPlatform {
public:
    static void requestAd(const std::string& moduleId);
    static void setAdVisibility(const std::string& moduleId, bool visible);
    // 0 when no banner backend is stored for the module.
    static int32_t getAdWidth(const std::string& moduleId);
    static int32_t getAdHeight(const std::string& moduleId);
    static void startRemoveAdButtonAnimation(const std::string& moduleId);
    static void stopRemoveAdButtonAnimation(const std::string& moduleId, bool keepVisible);

    static void fireOnRequestAdSuccess(const std::string& moduleId);
    // The error code travels as decimal text.
    static void fireOnRequestAdFailure(const std::string& moduleId, int32_t errorCode);
    static void fireOnPresentAd(const std::string& moduleId);
    static void fireOnDismissAd(const std::string& moduleId);
    static void fireOnLeaveApplication(const std::string& moduleId);
    static void fireOnPressRemoveAdButton(const std::string& moduleId);
};

} // namespace mvinternal
