/*
 * Polls the shared offer-wall client for earned coins and passes positive amounts to the manager.
 * After setup registers the backend as the client's currency listener, a request arms a one-shot
 * timer, the timer asks for the coin delta, and the listener callbacks arm the next timer, so the
 * cycle keeps itself going. Until setup succeeds, and again after dispose, mStarted is false and
 * requests do nothing beyond a debug line.
 */
#include "service/platform/VirtualCurrencyBackendSponsorpay.h"

#include "service/platform/ClientReport.h"
#include "service/platform/FrameworkWrapper.h"
#include "service/platform/PlatformClasses.h"
#include "service/platform/PlatformMainQueue.h"
#include "service/platform/SponsorpayManager.h"
#include "service/platform/VirtualCurrencyManagerPlatform.h"

namespace mvinternal {

namespace {

const char* const kApplicationIdKey = "sponsorpay.application.identifier";
const char* const kSecurityTokenKey = "sponsorpay.security.token";
constexpr int32_t kLastTimerIndex = 5;

} // namespace

const char* const VirtualCurrencyBackendSponsorpay::kClassName = "VirtualCurrencyBackendSponsorpay";

void VirtualCurrencyBackendSponsorpay::registerClass() {
    PlatformClasses::registerClass(kClassName, &VirtualCurrencyBackendSponsorpay::create);
}

// Indexes outside the table are clamped to its ends: -1 gives 1 second and 9 gives 300.
double VirtualCurrencyBackendSponsorpay::pollInterval(int32_t timerIndex) {
    static const double kIntervals[kLastTimerIndex + 1] = {1, 10, 30, 60, 120, 300};
    return kIntervals[timerIndex < 0 ? 0 : timerIndex > kLastTimerIndex ? kLastTimerIndex : timerIndex];
}

VirtualCurrencyBackendSponsorpay::VirtualCurrencyBackendSponsorpay(const std::string& moduleId,
                                                                   const PlatformBackendData& data)
    : VirtualCurrencyBackend(kClassName, moduleId, data, "sponsorpay"),
      mApplicationIdentifier(FrameworkWrapper::getStringProperty(kApplicationIdKey, data)),
      mApplicationSecret(FrameworkWrapper::getStringProperty(kSecurityTokenKey, data)) {}

// Repeats the cleanup of dispose for a backend destroyed without it; both steps do nothing when
// already done. Otherwise the timer and the client would keep a pointer to a destroyed object.
VirtualCurrencyBackendSponsorpay::~VirtualCurrencyBackendSponsorpay() {
    discardCurrencyTimer();
    stopListening();
}

std::shared_ptr<VirtualCurrencyBackendSponsorpay>
VirtualCurrencyBackendSponsorpay::create(const std::string& moduleId, const PlatformBackendData& data) {
    auto backend = std::make_shared<VirtualCurrencyBackendSponsorpay>(moduleId, data);
    // The check comes after construction because the constructor reads both properties. A rejected
    // backend has no timer and is not registered with the client, so dropping it leaves nothing to
    // undo.
    if (!backend->mApplicationIdentifier.empty() && !backend->mApplicationSecret.empty()) {
        return backend;
    }
    std::string text =
        std::string(kClassName) + "(" + moduleId + "): ctor()\n    ERROR initializing the plugin";
    if (backend->mApplicationIdentifier.empty()) {
        text += std::string("\n    Missing application identifier, use ") + kApplicationIdKey +
                " to specifiy a correct identifier";
    }
    if (backend->mApplicationSecret.empty()) {
        text += std::string("\n    Missing application name, use ") + kSecurityTokenKey +
                " to specifiy a correct identifier";
    }
    FrameworkWrapper::logError(text);
    return nullptr;
}

void VirtualCurrencyBackendSponsorpay::setup() {
    // No shared cookie store is opened to every site: this platform has none.
    if (!SponsorpayManager::create(mApplicationIdentifier, mApplicationSecret)) {
        // Leaving mStarted false is what makes the later requests return early.
        return;
    }
    mStarted = true;
    RewardedOfferWallClient& client = RewardedOfferWallClient::shared();
    client.setCurrencyListener(this);
    logDebug("init()",
             {"Application Identifier: " + mApplicationIdentifier, "SDK Version: " + client.getVersion()});
}

void VirtualCurrencyBackendSponsorpay::dispose() {
    logDebug("dispose()");
    SponsorpayManager::dispose();
    discardCurrencyTimer();
    stopListening();
}

void VirtualCurrencyBackendSponsorpay::stopListening() {
    if (!mStarted) {
        return;
    }
    mStarted = false;
    RewardedOfferWallClient& client = RewardedOfferWallClient::shared();
    // The client holds one listener, and another backend may have taken the place since setup;
    // clearing it unconditionally would cut that one off.
    if (client.getCurrencyListener() == this) {
        client.setCurrencyListener(nullptr);
    }
}

void VirtualCurrencyBackendSponsorpay::requestOffers() {
    logDebug("requestOffers()");
    if (!mStarted) {
        return;
    }
    // The handlers use this and run at some later time, so they are wrapped by mGuard instead of
    // being handed over bare.
    RewardedOfferWallClient::shared().showOfferWall(
        true, true, mGuard.wrap([this] { logDebug("offer wall shown"); }),
        mGuard.wrap([this](const std::string& error) {
            if (error.empty()) {
                logDebug("offer wall dismissed");
            } else {
                logDebug("offer wall dismissed", {"Error: " + error});
            }
            // Closing restarts polling at the shortest wait, since coins may just have been
            // earned, and does so even when the wall closed with an error.
            requestCurrencyUpdate();
            VirtualCurrencyManagerPlatform::fireOnOfferwallClosed(getModuleIdentifier());
        }));
}

void VirtualCurrencyBackendSponsorpay::requestCurrencyUpdate() {
    logDebug("requestCurrencyUpdate()");
    if (!mStarted) {
        return;
    }
    mTimerIndex = 0;
    scheduleCurrencyUpdate(false);
}

// Cancelling first keeps at most one timer pending, so repeated requests don't start parallel
// polling cycles. For example, at index 2 (30 s) an answer moves to index 3 and waits 60 s, while
// an error stays at 2 and waits 30 s again; at index 5 the wait remains 300 s.
void VirtualCurrencyBackendSponsorpay::scheduleCurrencyUpdate(bool advance) {
    discardCurrencyTimer();
    if (advance && mTimerIndex < kLastTimerIndex) {
        ++mTimerIndex;
    }
    // The callback holds a bare this, so the timer must be cancelled before the backend goes away.
    mCurrencyTimer = PlatformMainQueue::scheduleTimer(pollInterval(mTimerIndex), [this] {
        // It has fired.
        mCurrencyTimer = 0;
        fetchCurrency();
    });
}

void VirtualCurrencyBackendSponsorpay::discardCurrencyTimer() {
    // 0 stands for no timer, which makes a second call harmless and keeps hasCurrencyTimer right.
    if (mCurrencyTimer != 0) {
        PlatformMainQueue::cancelTimer(mCurrencyTimer);
        mCurrencyTimer = 0;
    }
}

// Returns no amount; the reply comes through onCoinDelta or onCurrencyError, and without one of
// them no further poll is armed.
void VirtualCurrencyBackendSponsorpay::fetchCurrency() {
    RewardedOfferWallClient::shared().requestCoinDelta();
}

void VirtualCurrencyBackendSponsorpay::onCoinDelta(double coins) {
    const int32_t amount = ClientReport::coinAmount(coins);
    logDebug("currency response", {"Coins: " + std::to_string(amount)});
    // An answer without new coins isn't reported to the manager, but it still lengthens the next
    // wait.
    if (amount > 0) {
        VirtualCurrencyManagerPlatform::fireOnCurrencyUpdate(getModuleIdentifier(), amount);
    }
    scheduleCurrencyUpdate(true);
}

void VirtualCurrencyBackendSponsorpay::onCurrencyError(const std::string& error) {
    logDebug("currency error", {"Error: " + error});
    scheduleCurrencyUpdate(false);
}

} // namespace mvinternal
