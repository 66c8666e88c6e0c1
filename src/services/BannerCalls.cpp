/*
 * Tracks the banner as one shown flag and one refresh counter, both process-wide.
 */
#include "src/services/BannerCalls.h"

#include "src/profile/PlayerProfile.h"

namespace kestrelmoor {

namespace {

bool bannerShown = false;
int refreshCount = 0;

bool adsAllowed() {
    return PlayerProfile::sharedInstance()->isAdsEnabled();
}

} // namespace

void showBanner() {
    if (adsAllowed()) {
        bannerShown = true;
    }
}

void hideBanner() {
    // Works without asking the profile, so the flag can be cleared after ads were turned off.
    bannerShown = false;
}

void refreshBanner(bool show) {
    if (!adsAllowed()) {
        return;
    }
    ++refreshCount;
    if (show) {
        showBanner();
    } else {
        hideBanner();
    }
}

bool isBannerShown() {
    return bannerShown;
}

int getBannerRefreshCount() {
    return refreshCount;
}

} // namespace kestrelmoor
