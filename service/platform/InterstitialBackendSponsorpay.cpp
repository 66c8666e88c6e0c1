/*
 * Connects the shared offer-wall client's video and coin callbacks to the interstitial service. A
 * successful setup starts the client through SponsorpayManager and registers this object as video
 * and currency listener. Requests and shows then go to the client without naming a module, and the
 * results return through the listener methods, which either inform the base class or fire events
 * of InterstitialManagerPlatform. The client is given a plain pointer to this object, so
 * stopListening has to run before the object is gone.
 */
#include "service/platform/InterstitialBackendSponsorpay.h"

#include "service/platform/ClientReport.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/InterstitialManagerPlatform.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/SponsorpayManager.h"

namespace mvinternal {

namespace {

const char* const kApplicationIdKey = "sponsorpay.application.identifier";
const char* const kSecurityTokenKey = "sponsorpay.security.token";

} // namespace

const char* const InterstitialBackendSponsorpay::kClassName = "InterstitialBackendSponsorpay";

void InterstitialBackendSponsorpay::registerClass() {
    PlatformClasses::registerClass(kClassName, &InterstitialBackendSponsorpay::create);
}

InterstitialBackendSponsorpay::InterstitialBackendSponsorpay(const std::string& moduleId,
                                                             const PlatformBackendData& data)
    : AbstractInterstitialBackend(kClassName, moduleId, data, "sponsorpay"),
      mApplicationIdentifier(FrameworkWrapper::getStringProperty(kApplicationIdKey, data)),
      mApplicationSecret(FrameworkWrapper::getStringProperty(kSecurityTokenKey, data)) {
    setRequestTimeout(
        FrameworkWrapper::getFloatProperty("sponsorpay.request.timeout", data, getRequestTimeout()));
}

InterstitialBackendSponsorpay::~InterstitialBackendSponsorpay() {
    // Covers a backend released without dispose; after a dispose, mStarted is false and the call
    // does nothing.
    stopListening();
}

std::shared_ptr<InterstitialBackendSponsorpay>
InterstitialBackendSponsorpay::create(const std::string& moduleId, const PlatformBackendData& data) {
    auto backend = std::make_shared<InterstitialBackendSponsorpay>(moduleId, data);
    // Both values are needed. The checks below are independent of each other, so a module lacking
    // both finds both named in a single error entry.
    if (!backend->mApplicationIdentifier.empty() && !backend->mApplicationSecret.empty()) {
        return backend;
    }
    std::string text =
        std::string(kClassName) + "(" + moduleId + "): ctor()\n    ERROR initializing the plugin";
    if (backend->mApplicationIdentifier.empty()) {
        text += std::string("\n    Missing application identifier, use ") + kApplicationIdKey +
                " to set a valid identifier";
    }
    if (backend->mApplicationSecret.empty()) {
        text +=
            std::string("\n    Missing security token, use ") + kSecurityTokenKey + " to set a valid token";
    }
    FrameworkWrapper::logError(text);
    return nullptr;
}

void InterstitialBackendSponsorpay::setup() {
    // No shared cookie store is opened to every site: this platform has none.
    if (!SponsorpayManager::create(mApplicationIdentifier, mApplicationSecret)) {
        return;
    }
    // From here on there are listeners to take back, which is what stopListening checks.
    mStarted = true;
    RewardedOfferWallClient& client = RewardedOfferWallClient::shared();
    client.setVideoListener(this);
    client.setCurrencyListener(this);
    client.setVideoCompletionNoticeShown(false);
    // Reported after the listeners are set, so the answer to a request made from here finds its
    // receiver.
    onInitalizationCompleted();
    logDebug("init()",
             {"Application Identifier: " + mApplicationIdentifier, "SDK Version: " + client.getVersion()});
}

void InterstitialBackendSponsorpay::dispose() {
    logDebug("dispose()");
    SponsorpayManager::dispose();
    stopListening();
}

void InterstitialBackendSponsorpay::stopListening() {
    if (!mStarted) {
        return;
    }
    mStarted = false;
    RewardedOfferWallClient& client = RewardedOfferWallClient::shared();
    // The client has one place for each kind of listener, and another backend set up later may
    // have taken it. Clearing it without this comparison would cut that backend off.
    if (client.getVideoListener() == this) {
        client.setVideoListener(nullptr);
    }
    if (client.getCurrencyListener() == this) {
        client.setCurrencyListener(nullptr);
    }
}

int64_t InterstitialBackendSponsorpay::doRequestInterstitial() {
    // The answer arrives through onVideoReceived or onVideoFailed.
    RewardedOfferWallClient::shared().requestVideo();
    return kAnswerLater;
}

bool InterstitialBackendSponsorpay::doShowInterstitial() {
    RewardedOfferWallClient::shared().showVideo();
    // True means that the show was asked for, not that it began; a failed start is heard of later
    // in onVideoFailedToStart.
    return true;
}

void InterstitialBackendSponsorpay::onVideoReceived() {
    logDebug("video received");
    onInterstitialReceived();
}

void InterstitialBackendSponsorpay::onVideoFailed(const std::string& error) {
    logDebug("video failed", {"Error: " + error});
    // The client's error text goes to the debug lines, while the base class gets the fixed code 1.
    onInterstitialFailed(1);
}

void InterstitialBackendSponsorpay::onVideoStarted() {
    logDebug("video started");
    InterstitialManagerPlatform::fireOnPresentInterstitial(getModuleIdentifier());
}

void InterstitialBackendSponsorpay::onVideoDismissed() {
    logDebug("video dismissed");
    InterstitialManagerPlatform::fireOnInterstitialDismissed(getModuleIdentifier());
}

void InterstitialBackendSponsorpay::onVideoFailedToStart(const std::string& error) {
    logDebug("video failed to start", {"Error: " + error});
    // doShowInterstitial has already answered true by now, so the failed start is reported as a
    // dismissal. Without it, a listener waiting for the end of the show would get no event.
    InterstitialManagerPlatform::fireOnInterstitialDismissed(getModuleIdentifier());
}

void InterstitialBackendSponsorpay::onCoinDelta(double coins) {
    const int32_t amount = ClientReport::coinAmount(coins);
    logDebug("currency response", {"Coins: " + std::to_string(amount)});
    // A converted amount of 0 or less is logged but not reported as a reward.
    if (amount > 0) {
        InterstitialManagerPlatform::fireOnRewardedInterstitialFinished(getModuleIdentifier(), amount);
    }
}

void InterstitialBackendSponsorpay::onCurrencyError(const std::string& error) {
    // Coins are a separate matter from the video, so this error changes no request or show.
    logDebug("currency error", {"Error: " + error});
}

} // namespace mvinternal
