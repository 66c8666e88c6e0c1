#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "service/ads/AdDelegate.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The game's glue to the banner-ad service; holds only what its callers need so far: the listener the
// start-up registers with the ad service, and the room the banner takes (none while no banner is shown).
// Main thread only.
class AdBannerManager : public gannet::GNObject, public mvutil::AdDelegate, public GameSingleton<AdBannerManager> {
public:
    static gannet::GNSize getBannerSize() { return gannet::GNSize(0.0f, 0.0f); }

    void onRequestAdSuccess(const std::string& /*moduleId*/) override {}
    void onRequestAdFailure(const std::string& /*moduleId*/, int32_t /*errorCode*/) override {}
    void onPresentAd(const std::string& /*moduleId*/) override {}
    void onDismissAd(const std::string& /*moduleId*/) override {}
    void onLeaveApplication(const std::string& /*moduleId*/) override {}
    void onPressRemoveAdButton(const std::string& /*moduleId*/) override {}

private:
    friend class GameSingleton<AdBannerManager>;
    AdBannerManager() = default;
    // Registered with the ad service for the whole life of the glue.
    void onCreated();
    void onPurged();
};

} // namespace kestrelmoor
