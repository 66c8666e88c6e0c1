/*
 * Passes each banner request on to a static function of AdManagerPlatform, with the module
 * identifier first to say which backend is meant. No banner state is kept here, and only the size
 * query returns a value.
 */
#include "service/ads/AdConnectorNative.h"

#include "service/ads/AdManager.h"
#include "service/platform/AdManagerPlatform.h"

namespace mvinternal {

AdConnectorNative::AdConnectorNative(const std::string& moduleId, const std::string& backendType,
                                     const std::string& platformClassName)
    : AdConnector(moduleId, backendType, platformClassName, ConnectorBridge::toPlatformClass("AdManager")) {}

void AdConnectorNative::requestAd() {
    AdManagerPlatform::requestAd(getModuleId());
}

void AdConnectorNative::setAdVisibility(bool visible) {
    AdManagerPlatform::setAdVisibility(getModuleId(), visible);
}

// Width and height come from two separate platform calls and stay in the backend's units;
// AdManager::getAdSize does the conversion.
gannet::GNSize AdConnectorNative::getAdSize() {
    return gannet::GNSize(static_cast<float>(AdManagerPlatform::getAdWidth(getModuleId())),
                          static_cast<float>(AdManagerPlatform::getAdHeight(getModuleId())));
}

void AdConnectorNative::startRemoveAdButtonAnimation() {
    AdManagerPlatform::startRemoveAdButtonAnimation(getModuleId());
}

void AdConnectorNative::stopRemoveAdButtonAnimation(bool keepVisible) {
    AdManagerPlatform::stopRemoveAdButtonAnimation(getModuleId(), keepVisible);
}

} // namespace mvinternal
