#pragma once

#include "service/interstitial/InterstitialConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the full-screen and rewarded-video ad module without a platform side.
class InterstitialBackendDummy : public InterstitialConnector {
public:
    explicit InterstitialBackendDummy(const std::string& moduleId) : InterstitialConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
