#pragma once

#include "service/billing/BillingConnector.h"
#include "service/billing/BillingManager.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the bridge to an in-app purchase backend object of this platform, made
// by class name through the platform class "BillingManager".
class BillingConnectorNative : public BillingConnector {
public:
    BillingConnectorNative(const std::string& moduleId, const std::string& backendType,
                           const std::string& platformClassName)
        : BillingConnector(moduleId, backendType, platformClassName,
                           ConnectorBridge::toPlatformClass("BillingManager")) {}
};

} // namespace mvinternal
