#pragma once

// The library-side object of one full-screen and rewarded-video ad module. Main thread only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class InterstitialManager;
} // namespace mvutil

namespace mvinternal {

class InterstitialConnector : public AbstractBackendConnector<mvutil::InterstitialManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    // Fetches an ad for the module; the answer comes to the delegates later.
    virtual void requestInterstitial() = 0;
    virtual bool isInterstitialReady() = 0;
    virtual void showInterstitial() = 0;
};

} // namespace mvinternal
