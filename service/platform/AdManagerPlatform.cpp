/*
 * Connects the ad service with the banner backends in both directions, finding everything by
 * module identifier. Commands go through toBanner, which hands them to the module's backend by
 * dispatch, while the size queries fetch the backend directly because they must return a value.
 * The fire methods carry a backend's events the other way through the same service class. There is
 * no state here; the backends belong to the class object registered as "AdManager".
 */
#include "service/platform/AdManagerPlatform.h"

#include "service/platform/AdBackend.h"
#include "service/platform/PlatformServiceClass.h"

#include <functional>
#include <string>

namespace mvinternal {

namespace {

PlatformServiceClass& platformClass() {
    return PlatformServiceClass::named("AdManager");
}

// An object stored under the module that is no banner backend takes no banner request.
void toBanner(const std::string& moduleId, std::function<void(AdBackend&)> request) {
    // The request is copied into the closure, so it stays valid even if the dispatch runs it after
    // this function has returned.
    platformClass().dispatchToBackend(moduleId, [request](PlatformBackend& backend) {
        if (auto* banner = dynamic_cast<AdBackend*>(&backend)) {
            request(*banner);
        }
    });
}

// Null both when the module has no backend and when its backend is no banner; the size queries
// turn either case into 0.
AdBackend* bannerOf(const std::string& moduleId) {
    return dynamic_cast<AdBackend*>(platformClass().getBackend(moduleId));
}

} // namespace

void AdManagerPlatform::requestAd(const std::string& moduleId) {
    toBanner(moduleId, [](AdBackend& banner) { banner.requestAd(); });
}

void AdManagerPlatform::setAdVisibility(const std::string& moduleId, bool visible) {
    toBanner(moduleId, [visible](AdBackend& banner) { banner.setAdVisibility(visible); });
}

int32_t AdManagerPlatform::getAdWidth(const std::string& moduleId) {
    AdBackend* banner = bannerOf(moduleId);
    return banner ? banner->getAdWidth() : 0;
}

int32_t AdManagerPlatform::getAdHeight(const std::string& moduleId) {
    AdBackend* banner = bannerOf(moduleId);
    return banner ? banner->getAdHeight() : 0;
}

void AdManagerPlatform::startRemoveAdButtonAnimation(const std::string& moduleId) {
    toBanner(moduleId, [](AdBackend& banner) { banner.startRemoveAdButtonAnimation(); });
}

void AdManagerPlatform::stopRemoveAdButtonAnimation(const std::string& moduleId, bool keepVisible) {
    toBanner(moduleId, [keepVisible](AdBackend& banner) { banner.stopRemoveAdButtonAnimation(keepVisible); });
}

void AdManagerPlatform::fireOnRequestAdSuccess(const std::string& moduleId) {
    // The events are told apart by this number alone, from 0 to 5 in these methods, so each must
    // keep its own.
    platformClass().fire(0, moduleId);
}

void AdManagerPlatform::fireOnRequestAdFailure(const std::string& moduleId, int32_t errorCode) {
    // The error code travels as decimal text, the only argument after the module identifier.
    platformClass().fire(1, moduleId, {std::to_string(errorCode)});
}

void AdManagerPlatform::fireOnPresentAd(const std::string& moduleId) {
    platformClass().fire(2, moduleId);
}

void AdManagerPlatform::fireOnDismissAd(const std::string& moduleId) {
    platformClass().fire(3, moduleId);
}

void AdManagerPlatform::fireOnLeaveApplication(const std::string& moduleId) {
    platformClass().fire(4, moduleId);
}

void AdManagerPlatform::fireOnPressRemoveAdButton(const std::string& moduleId) {
    platformClass().fire(5, moduleId);
}

} // namespace mvinternal
