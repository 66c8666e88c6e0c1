/*
 * Hands the ad calls to the platform functions, with the module identifier as the only link to the
 * backend object on the other side. No state is kept here, and the answers do not come back
 * through this class.
 */
#include "service/interstitial/InterstitialConnectorNative.h"

#include "service/interstitial/InterstitialManager.h"
#include "service/platform/InterstitialManagerPlatform.h"

namespace mvinternal {

// The base class gets two class names: the backend's own and that of the platform class through
// which it is made.
InterstitialConnectorNative::InterstitialConnectorNative(const std::string& moduleId,
                                                         const std::string& backendType,
                                                         const std::string& platformClassName)
    : InterstitialConnector(moduleId, backendType, platformClassName,
                            ConnectorBridge::toPlatformClass("InterstitialManager")) {}

void InterstitialConnectorNative::requestInterstitial() {
    InterstitialManagerPlatform::requestInterstitial(getModuleId());
}

bool InterstitialConnectorNative::isInterstitialReady() {
    return InterstitialManagerPlatform::isInterstitialReady(getModuleId());
}

void InterstitialConnectorNative::showInterstitial() {
    InterstitialManagerPlatform::showInterstitial(getModuleId());
}

} // namespace mvinternal
