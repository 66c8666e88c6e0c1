#pragma once

#include "service/interstitial/InterstitialConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the module that spreads requests over other modules of its
// manager by weight. Until it can choose among them it refuses to start, and the dummy serves it.
class InterstitialBackendMetaConfig : public InterstitialConnector {
public:
    InterstitialBackendMetaConfig(const std::string& moduleId, const std::string& backendType)
        : InterstitialConnector(moduleId, backendType) {}

    bool init() override { return false; }
};

} // namespace mvinternal
