#pragma once

// The ad service's manager: banner requests, visibility, size and the remove-ads button's spinner, each
// for a module; the answers go to the AdDelegates of that module. Requests do nothing until initModules.
// Main thread only.

#include "gannet/base/GNGeometry.h"
#include "service/ads/AdConnector.h"
#include "service/ads/AdDelegate.h"
#include "service/framework/AbstractManager.h"

#include <string>

namespace mvutil {

class AdManager : public mvinternal::AbstractManager<AdManager, mvinternal::AdConnector, AdDelegate> {
public:
    AdManager();

    void requestAd(const std::string& moduleId);
    // Remembered even before initModules; forwarded to the module once it exists.
    void setAdVisibility(bool visible, const std::string& moduleId);
    // The visibility last asked for; the module is not consulted.
    bool isAdVisible(const std::string& moduleId = std::string()) const;
    // In the game's design units: the backend's size divided by the engine view's horizontal scale. Zero
    // before initModules and for an unknown module.
    gannet::GNSize getAdSize(const std::string& moduleId);
    void startRemoveAdButtonAnimation(const std::string& moduleId);
    void stopRemoveAdButtonAnimation(bool keepVisible, const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // Codes 0 to 5 are the delegate's callbacks in their order; code 1 carries the error code.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::AdConnector* createDefaultModule(const std::string& moduleId) override;

private:
    bool mAdVisible = false;
};

} // namespace mvutil
