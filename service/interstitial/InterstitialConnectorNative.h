#pragma once

#include "service/interstitial/InterstitialConnector.h"

#include <string>

namespace mvinternal {

// The bridge to a full-screen and rewarded-video ad backend object of this platform, made by class name
// through the platform class "InterstitialManager".
class InterstitialConnectorNative : public InterstitialConnector {
public:
    InterstitialConnectorNative(const std::string& moduleId, const std::string& backendType,
                                const std::string& platformClassName);

    void requestInterstitial() override;
    bool isInterstitialReady() override;
    void showInterstitial() override;
};

} // namespace mvinternal
