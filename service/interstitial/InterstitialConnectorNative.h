#pragma once

#include "service/interstitial/InterstitialConnector.h"
#include "service/interstitial/InterstitialManager.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the bridge to a full-screen and rewarded-video ad backend object of this
// platform, made by class name through the platform class "InterstitialManager".
class InterstitialConnectorNative : public InterstitialConnector {
public:
    InterstitialConnectorNative(const std::string& moduleId, const std::string& backendType,
                                const std::string& platformClassName)
        : InterstitialConnector(moduleId, backendType, platformClassName,
                                ConnectorBridge::toPlatformClass("InterstitialManager")) {}
};

} // namespace mvinternal
