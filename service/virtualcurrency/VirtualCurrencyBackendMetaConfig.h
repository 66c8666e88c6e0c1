#pragma once

#include "service/virtualcurrency/VirtualCurrencyConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the module that spreads requests over other modules of its
// manager by weight. Until it can choose among them it refuses to start, and the dummy serves it.
class VirtualCurrencyBackendMetaConfig : public VirtualCurrencyConnector {
public:
    VirtualCurrencyBackendMetaConfig(const std::string& moduleId, const std::string& backendType)
        : VirtualCurrencyConnector(moduleId, backendType) {}

    bool init() override { return false; }
};

} // namespace mvinternal
