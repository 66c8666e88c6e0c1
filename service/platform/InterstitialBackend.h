#pragma once

// What a platform-side interstitial backend answers, besides setup and dispose. Main thread; readiness
// may be asked from any thread.

#include "service/platform/PlatformBackend.h"

namespace mvinternal {

class InterstitialBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void requestInterstitial() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;
};

} // namespace mvinternal
