/*
 * Routes ad requests to the connector of the named module and spreads the answers to that module's
 * delegates. The two directions are separate: a request returns without a result, and the answer
 * arrives later in onNativeMessage as a code with text arguments. Library-side connectors such as
 * the dummy post the same codes, so delegates cannot tell them from a platform backend.
 */
#include "service/interstitial/InterstitialManager.h"

#include "service/framework/GeneratedConfiguration.h"
#include "service/framework/StringConversion.h"
#include "service/interstitial/InterstitialBackendDummy.h"

namespace mvutil {

using mvinternal::InterstitialConnector;

// The configuration is applied to the object while it is still being constructed, so it must not
// reach for the manager through sharedInstance.
InterstitialManager::InterstitialManager() : AbstractManager("InterstitialManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void InterstitialManager::requestInterstitial(const std::string& moduleId) {
    if (InterstitialConnector* connector = getInitializedModule(moduleId)) {
        connector->requestInterstitial();
    }
}

// A missing connector counts as not ready, so the caller needs no test of its own for an unknown
// module.
bool InterstitialManager::isInterstitialReady(const std::string& moduleId) {
    InterstitialConnector* connector = getInitializedModule(moduleId);
    return connector && connector->isInterstitialReady();
}

void InterstitialManager::showInterstitial(const std::string& moduleId) {
    if (InterstitialConnector* connector = getInitializedModule(moduleId)) {
        connector->showInterstitial();
    }
}

// Translates a code into one delegate callback. The lambdas capture the module identifier and the
// parsed number by reference, so they have to run before this method returns.
void InterstitialManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                          const std::vector<std::string>& arguments) {
    switch (code) {
    case kReceived:
        notifyDelegates(moduleId,
                        [&](InterstitialDelegate* delegate) { delegate->onInterstitialReceived(moduleId); });
        break;
    case kRewardedReceived: {
        // The number is parsed once, before the delegates are called, so all of them get the same
        // amount.
        const int32_t amount = mvinternal::integerArgument(arguments, 0);
        notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) {
            delegate->onRewardedInterstitialReceived(moduleId, amount);
        });
        break;
    }
    case kRewardedFinished: {
        const int32_t amount = mvinternal::integerArgument(arguments, 0);
        notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) {
            delegate->onRewardedInterstitialFinished(moduleId, amount);
        });
        break;
    }
    case kFailedToReceive: {
        // The dummy's argument "1", for example, arrives at the delegates as error code 1.
        const int32_t errorCode = mvinternal::integerArgument(arguments, 0);
        notifyDelegates(moduleId, [&](InterstitialDelegate* delegate) {
            delegate->onFailedToReceiveInterstitial(moduleId, errorCode);
        });
        break;
    }
    case kPresent:
        notifyDelegates(moduleId,
                        [&](InterstitialDelegate* delegate) { delegate->onPresentInterstitial(moduleId); });
        break;
    case kDismissed:
        notifyDelegates(moduleId,
                        [&](InterstitialDelegate* delegate) { delegate->onInterstitialDismissed(moduleId); });
        break;
    case kLeaveApplication:
        notifyDelegates(moduleId,
                        [&](InterstitialDelegate* delegate) { delegate->onLeaveApplication(moduleId); });
        break;
    default:
        break;
    }
}

InterstitialConnector* InterstitialManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::InterstitialBackendDummy(moduleId);
}

} // namespace mvutil
