/*
 * Carries interstitial requests to a module's backend and the backend's answers back as numbered
 * events. Requests and shows are wrapped as functions and dispatched by module identifier, while
 * the readiness query looks the backend up and calls it directly. The fire operations hand an
 * event index from 0 to 6, the module and any number as text to the shared platform class.
 */
#include "service/platform/InterstitialManagerPlatform.h"

#include "service/platform/InterstitialBackend.h"
#include "service/platform/PlatformServiceClass.h"

#include <functional>

namespace mvinternal {

namespace {

PlatformServiceClass& platformClass() {
    // The one place that holds the class name, so requests and events meet at the same object.
    return PlatformServiceClass::named("InterstitialManager");
}

void toBackend(const std::string& moduleId, std::function<void(InterstitialBackend&)> request) {
    platformClass().dispatchTo<InterstitialBackend>(moduleId, std::move(request));
}

} // namespace

void InterstitialManagerPlatform::requestInterstitial(const std::string& moduleId) {
    toBackend(moduleId, [](InterstitialBackend& backend) { backend.requestInterstitial(); });
}

bool InterstitialManagerPlatform::isInterstitialReady(const std::string& moduleId) {
    // The cast gives null both for a missing backend and for one of another kind, so either counts
    // as not ready.
    auto* backend = dynamic_cast<InterstitialBackend*>(platformClass().getBackend(moduleId));
    return backend && backend->isInterstitialReady();
}

void InterstitialManagerPlatform::showInterstitial(const std::string& moduleId) {
    toBackend(moduleId, [](InterstitialBackend& backend) { backend.showInterstitial(); });
}

void InterstitialManagerPlatform::fireOnInterstitialReceived(const std::string& moduleId) {
    // The index tells the events apart, so the numbers 0 to 6 here must agree with the receiver's
    // order; changing one side alone would deliver the wrong event.
    platformClass().fire(0, moduleId);
}

void InterstitialManagerPlatform::fireOnRewardedInterstitialReceived(const std::string& moduleId,
                                                                     int32_t amount) {
    platformClass().fire(1, moduleId, {std::to_string(amount)});
}

void InterstitialManagerPlatform::fireOnRewardedInterstitialFinished(const std::string& moduleId,
                                                                     int32_t amount) {
    platformClass().fire(2, moduleId, {std::to_string(amount)});
}

void InterstitialManagerPlatform::fireOnFailedToReceiveInterstitial(const std::string& moduleId,
                                                                    int32_t errorCode) {
    platformClass().fire(3, moduleId, {std::to_string(errorCode)});
}

void InterstitialManagerPlatform::fireOnPresentInterstitial(const std::string& moduleId) {
    platformClass().fire(4, moduleId);
}

void InterstitialManagerPlatform::fireOnInterstitialDismissed(const std::string& moduleId) {
    platformClass().fire(5, moduleId);
}

void InterstitialManagerPlatform::fireOnLeaveApplication(const std::string& moduleId) {
    platformClass().fire(6, moduleId);
}

} // namespace mvinternal
