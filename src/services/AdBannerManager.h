#pragma once

#include "gannet/base/GNGeometry.h"
#include "gannet/base/GNObject.h"
#include "service/ads/AdDelegate.h"
#include "src/object/GameSingleton.h"

namespace kestrelmoor {

// The game's glue to the banner-ad service: requests, shows and hides the single banner module (only while
// the profile allows ads; hiding always), tells layouts how much room the banner takes, and turns the
// banner's remove-ads button into the remove-ads purchase. Main thread only.
class AdBannerManager : public gannet::GNObject, public mvutil::AdDelegate, public GameSingleton<AdBannerManager> {
public:
    // Registers with the ad service; again changes nothing.
    void init();

    static void requestBanner(bool visible);
    static void showBanner();
    static void hideBanner();
    // Zero while ads are off. The first non-zero size the service reports is kept for the process.
    static gannet::GNSize getBannerSize();
    static bool isBannerVisible();
    // Back to the zero size the process starts with, for tests that start over.
    static void forgetBannerSize();

    void onRequestAdSuccess(const std::string& /*moduleId*/) override {}
    void onRequestAdFailure(const std::string& /*moduleId*/, int32_t /*errorCode*/) override {}
    void onPresentAd(const std::string& /*moduleId*/) override {}
    void onDismissAd(const std::string& /*moduleId*/) override {}
    void onLeaveApplication(const std::string& /*moduleId*/) override {}
    void onPressRemoveAdButton(const std::string& moduleId) override;

private:
    friend class GameSingleton<AdBannerManager>;
    AdBannerManager() = default;
    // Registered with the ad service for the whole life of the glue.
    void onCreated() { init(); }
    void onPurged();
};

} // namespace kestrelmoor
