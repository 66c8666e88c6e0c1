#pragma once

#include "service/analytics/AnalyticsConnector.h"
#include "service/analytics/AnalyticsManager.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the bridge to a usage-analytics backend object of this platform, made
// by class name through the platform class "AnalyticsManager".
class AnalyticsConnectorNative : public AnalyticsConnector {
public:
    AnalyticsConnectorNative(const std::string& moduleId, const std::string& backendType,
                             const std::string& platformClassName)
        : AnalyticsConnector(moduleId, backendType, platformClassName,
                             ConnectorBridge::toPlatformClass("AnalyticsManager")) {}
};

} // namespace mvinternal
