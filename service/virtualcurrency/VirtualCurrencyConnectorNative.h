#pragma once

#include "service/virtualcurrency/VirtualCurrencyConnector.h"
#include "service/virtualcurrency/VirtualCurrencyManager.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the bridge to an offer-wall and virtual-currency backend object of this
// platform, made by class name through the platform class "VirtualCurrencyManager".
class VirtualCurrencyConnectorNative : public VirtualCurrencyConnector {
public:
    VirtualCurrencyConnectorNative(const std::string& moduleId, const std::string& backendType,
                                   const std::string& platformClassName)
        : VirtualCurrencyConnector(moduleId, backendType, platformClassName,
                                   ConnectorBridge::toPlatformClass("VirtualCurrencyManager")) {}
};

} // namespace mvinternal
