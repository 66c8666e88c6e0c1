/*
 * Posts its answers as native messages under this module's own identifier rather than calling
 * delegates itself, so a failure or a dismissal reaches callers by the route a real backend's
 * answer takes.
 */
#include "service/interstitial/InterstitialBackendDummy.h"

#include "service/interstitial/InterstitialManager.h"

namespace mvinternal {

void InterstitialBackendDummy::requestInterstitial() {
    mvutil::InterstitialManager::sharedInstance()->postNativeMessage(
        mvutil::InterstitialManager::kFailedToReceive, getModuleId(), {"1"});
}

void InterstitialBackendDummy::showInterstitial() {
    mvutil::InterstitialManager::sharedInstance()->postNativeMessage(mvutil::InterstitialManager::kDismissed,
                                                                     getModuleId());
}

} // namespace mvinternal
