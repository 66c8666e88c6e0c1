/*
 * Passes the game's banner requests on to the ad service, asking the profile first wherever a
 * banner would be requested, shown or measured. The instance exists to be the service's delegate,
 * while the static calls work without it. The only state kept here is the banner size, held in a
 * function-local static.
 */
#include "src/services/AdBannerManager.h"

#include "service/ads/AdManager.h"
#include "service/billing/BillingManager.h"
#include "src/profile/PlayerProfile.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/util/AnalyticsEvents.h"

namespace kestrelmoor {

namespace {

gannet::GNSize& cachedBannerSize() {
    static gannet::GNSize size(0.0f, 0.0f);
    return size;
}

bool adsAllowed() {
    return PlayerProfile::sharedInstance()->isAdsEnabled();
}

} // namespace

void AdBannerManager::init() {
    mvutil::AdManager::sharedInstance()->addDelegate(this, "");
}

void AdBannerManager::onPurged() {
    // The ad manager may not exist at this point, in which case there is nothing to unregister
    // from.
    if (mvutil::AdManager* ads = mvutil::AdManager::peekSharedInstance()) {
        ads->removeDelegate(this, "");
    }
}

void AdBannerManager::requestBanner(bool visible) {
    if (!adsAllowed()) {
        return;
    }
    mvutil::AdManager::sharedInstance()->requestAd("");
    if (visible) {
        showBanner();
    } else {
        hideBanner();
    }
}

void AdBannerManager::showBanner() {
    if (adsAllowed()) {
        mvutil::AdManager::sharedInstance()->setAdVisibility(true, "");
    }
}

// Not gated by the profile, so a banner that is already up can be hidden after ads were turned
// off.
void AdBannerManager::hideBanner() {
    mvutil::AdManager::sharedInstance()->setAdVisibility(false, "");
}

gannet::GNSize AdBannerManager::getBannerSize() {
    // Tested before the cache, so a size remembered earlier is not handed out while ads are off.
    if (!adsAllowed()) {
        return gannet::GNSize(0.0f, 0.0f);
    }
    gannet::GNSize& cached = cachedBannerSize();
    // Zero doubles as "not known yet": while the service answers zero, the next call asks again.
    if (cached.equals(gannet::GNSize(0.0f, 0.0f))) {
        cached = mvutil::AdManager::sharedInstance()->getAdSize("");
    }
    return cached;
}

void AdBannerManager::forgetBannerSize() {
    cachedBannerSize() = gannet::GNSize(0.0f, 0.0f);
}

bool AdBannerManager::isBannerVisible() {
    return mvutil::AdManager::sharedInstance()->isAdVisible("");
}

void AdBannerManager::onPressRemoveAdButton(const std::string& /*moduleId*/) {
    mvutil::AdManager::sharedInstance()->startRemoveAdButtonAnimation("");
    // The answer goes to the purchase delegate, which also stops the button's animation.
    mvutil::BillingManager::sharedInstance()->requestPurchase(PRODUCT_REMOVE_ADS, "");
    trackStorePurchase(1, "Remove_Ads");
}

} // namespace kestrelmoor
