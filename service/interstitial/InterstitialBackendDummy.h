#pragma once

#include "service/interstitial/InterstitialConnector.h"

#include <string>

namespace mvinternal {

// The full-screen and rewarded-video ad module without a platform side: every request fails with the
// code 1 and every show is dismissed, both in a later frame, so a caller waiting for an ad is released.
class InterstitialBackendDummy : public InterstitialConnector {
public:
    explicit InterstitialBackendDummy(const std::string& moduleId)
        : InterstitialConnector(moduleId, "dummy") {}

    void requestInterstitial() override;
    bool isInterstitialReady() override { return false; }
    void showInterstitial() override;
};

} // namespace mvinternal
