#pragma once

#include <cstdint>
#include <string>

namespace mvutil {

// The ad service's answers, each with the identifier of the module that answered. Called on the main
// thread, a frame or more after the platform side reported them.
class AdDelegate {
public:
    virtual ~AdDelegate() = default;

    virtual void onRequestAdSuccess(const std::string& moduleId) = 0;
    virtual void onRequestAdFailure(const std::string& moduleId, int32_t errorCode) = 0;
    virtual void onPresentAd(const std::string& moduleId) = 0;
    virtual void onDismissAd(const std::string& moduleId) = 0;
    virtual void onLeaveApplication(const std::string& moduleId) = 0;
    // The remove-ads button or the banner frame's border was touched.
    virtual void onPressRemoveAdButton(const std::string& moduleId) = 0;
};

} // namespace mvutil
