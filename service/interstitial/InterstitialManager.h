#pragma once

// Holds only what its callers need so far: the full-screen and rewarded-video ad service's manager with its modules and
// delegates; the service's requests and the codes of its answers come with the service itself. Main thread only.

#include "service/framework/AbstractManager.h"
#include "service/interstitial/InterstitialConnector.h"
#include "service/interstitial/InterstitialDelegate.h"

#include <string>
#include <vector>

namespace mvutil {

class InterstitialManager
    : public mvinternal::AbstractManager<InterstitialManager, mvinternal::InterstitialConnector, InterstitialDelegate> {
public:
    InterstitialManager();

    using AbstractManager::onNativeMessage;
    // No answer of this service is passed on yet.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::InterstitialConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
