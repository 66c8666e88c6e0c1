#pragma once

// The full-screen and rewarded-video ad service's manager: requests go to the named module's connector, the
// answers come back as native messages and reach the delegates of the answering module. Main thread only.

#include "service/framework/AbstractManager.h"
#include "service/interstitial/InterstitialConnector.h"
#include "service/interstitial/InterstitialDelegate.h"

#include <string>
#include <vector>

namespace mvutil {

class InterstitialManager
    : public mvinternal::AbstractManager<InterstitialManager, mvinternal::InterstitialConnector,
                                         InterstitialDelegate> {
public:
    // The native codes of the answers, in the order of the delegate's callbacks.
    enum Code : int32_t {
        kReceived = 0,
        kRewardedReceived = 1,
        kRewardedFinished = 2,
        kFailedToReceive = 3,
        kPresent = 4,
        kDismissed = 5,
        kLeaveApplication = 6,
    };

    InterstitialManager();

    // Each does nothing (false) before initModules or for an unknown module, which is logged.
    void requestInterstitial(const std::string& moduleId);
    bool isInterstitialReady(const std::string& moduleId);
    void showInterstitial(const std::string& moduleId);

    using AbstractManager::onNativeMessage;
    // The amount and error code arguments read as whole decimal int32s, 0 otherwise; unknown codes are
    // dropped.
    void onNativeMessage(int32_t code, const std::string& moduleId,
                         const std::vector<std::string>& arguments) override;

protected:
    mvinternal::InterstitialConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
