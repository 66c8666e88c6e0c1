#include "src/services/AdBannerManager.h"

#include "service/ads/AdManager.h"

namespace kestrelmoor {

void AdBannerManager::onCreated() {
    mvutil::AdManager::sharedInstance()->addDelegate(this, "");
}

void AdBannerManager::onPurged() {
    if (mvutil::AdManager* ads = mvutil::AdManager::peekSharedInstance()) {
        ads->removeDelegate(this, "");
    }
}

} // namespace kestrelmoor
