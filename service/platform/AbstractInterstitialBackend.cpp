/*
 * Runs the life of one interstitial request, from asking the client through the answer or time-out
 * to showing the ad. requestInterstitial marks the request as pending and starts it;
 * onInterstitialReceived, onInterstitialFailed and cancelRequest each end it, and whichever comes
 * first clears the pending mark, so the later ones announce nothing. A received ad sets the ready
 * flag, which showInterstitial uses up.
 */
#include "service/platform/AbstractInterstitialBackend.h"

#include "service/platform/InterstitialManagerPlatform.h"
#include "service/platform/PlatformMainQueue.h"

#include <utility>

namespace mvinternal {

AbstractInterstitialBackend::AbstractInterstitialBackend(std::string logName, std::string moduleId,
                                                         const PlatformBackendData& data,
                                                         const std::string& debugKeyPrefix)
    : InterstitialBackend(std::move(logName), std::move(moduleId), data, debugKeyPrefix) {}

// The timer's callback holds a bare this, so it must not outlive the object.
AbstractInterstitialBackend::~AbstractInterstitialBackend() {
    discardTimer();
}

// 0 means that no timer is set, which makes repeated calls harmless.
void AbstractInterstitialBackend::discardTimer() {
    if (mRequestTimer != 0) {
        PlatformMainQueue::cancelTimer(mRequestTimer);
        mRequestTimer = 0;
    }
}

void AbstractInterstitialBackend::requestInterstitial() {
    logDebug("requestInterstitial:");
    // Several requests made this early collapse into one flag and run as a single request.
    if (!mHasInitializationCompleted) {
        mRequestAfterInitalization = true;
        return;
    }
    if (mHasPendingRequest) {
        return;
    }
    discardTimer();
    // An ad left from an earlier request answers at once, provided the client still holds it too.
    if (mHasInterstitialReady && hasInterstitialReady()) {
        generateSuccessCallback();
        return;
    }
    mHasInterstitialReady = false;
    // Set before the client is called, because an answer given inside that call is ignored unless
    // a request is pending.
    mHasPendingRequest = true;
    switch (doRequestInterstitial()) {
    case kRefused:
        mHasPendingRequest = false;
        InterstitialManagerPlatform::fireOnFailedToReceiveInterstitial(getModuleIdentifier(), 3);
        break;
    case kAvailableNow:
        // If the client has already reported the ad inside the call, the pending mark is gone and
        // this announces nothing more.
        onInterstitialReceived();
        break;
    case kAnswerLater:
        // The client may have answered inside the call.
        if (mHasPendingRequest) {
            mRequestTimer = PlatformMainQueue::scheduleTimer(mRequestTimeout, [this] { cancelRequest(); });
        }
        break;
    default:
        break;
    }
}

void AbstractInterstitialBackend::cancelRequest() {
    logDebug("cancelRequest:");
    // It has fired, or is no longer wanted.
    discardTimer();
    mHasInterstitialReady = false;
    // A request still waiting for initialization is dropped too, without a failure callback, since
    // it was never pending.
    mRequestAfterInitalization = false;
    if (mHasPendingRequest) {
        mHasPendingRequest = false;
        InterstitialManagerPlatform::fireOnFailedToReceiveInterstitial(getModuleIdentifier(), 0);
    }
}

void AbstractInterstitialBackend::onInitalizationCompleted() {
    // Set first, since requestInterstitial would otherwise only queue the request again.
    mHasInitializationCompleted = true;
    if (mRequestAfterInitalization) {
        mRequestAfterInitalization = false;
        requestInterstitial();
    }
}

void AbstractInterstitialBackend::onInterstitialReceived() {
    discardTimer();
    if (mHasPendingRequest) {
        // The state is settled before the announcement, so a listener that shows the ad from
        // within the callback finds it ready.
        mHasPendingRequest = false;
        mHasInterstitialReady = true;
        generateSuccessCallback();
    }
}

void AbstractInterstitialBackend::onInterstitialFailed(int64_t /*errorCode*/) {
    discardTimer();
    mHasInterstitialReady = false;
    if (mHasPendingRequest) {
        mHasPendingRequest = false;
        InterstitialManagerPlatform::fireOnFailedToReceiveInterstitial(getModuleIdentifier(), 0);
    }
}

void AbstractInterstitialBackend::generateSuccessCallback() {
    // 0 is announced as plain, 5 as rewarded with 5, and -1 as rewarded with 0.
    const int32_t reward = getInterstitialReward();
    if (reward == 0) {
        InterstitialManagerPlatform::fireOnInterstitialReceived(getModuleIdentifier());
    } else {
        InterstitialManagerPlatform::fireOnRewardedInterstitialReceived(getModuleIdentifier(),
                                                                        reward < 0 ? 0 : reward);
    }
}

bool AbstractInterstitialBackend::isInterstitialReady() {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    const bool ready = mHasInterstitialReady;
    logDebug("isInterstitialReady:", {std::string("Has Interstitial: ") + (ready ? "YES" : "NO")});
    // The client is asked only when the flag is set, and on the calling thread, so an override of
    // hasInterstitialReady must cope with threads other than the main one.
    return ready && hasInterstitialReady();
}

void AbstractInterstitialBackend::showInterstitial() {
    logDebug("showInterstitial:");
    if (mHasInterstitialReady && hasInterstitialReady()) {
        // Cleared before showing, so each received ad is shown once and the next needs a new
        // request.
        mHasInterstitialReady = false;
        doShowInterstitial();
        return;
    }
    // With nothing to show, the dismissal is reported at once, so a caller waiting for the ad to
    // close can go on.
    InterstitialManagerPlatform::fireOnInterstitialDismissed(getModuleIdentifier());
}

} // namespace mvinternal
