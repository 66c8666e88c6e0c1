#pragma once

#include "service/analytics/AnalyticsConnector.h"

#include <string>

namespace mvinternal {

// The bridge to a usage-analytics backend object of this platform, made by class name through the platform
// class "AnalyticsManager". A parameter map becomes one bridge call per entry, in key order.
class AnalyticsConnectorNative : public AnalyticsConnector {
public:
    AnalyticsConnectorNative(const std::string& moduleId, const std::string& backendType,
                             const std::string& platformClassName);

    void logEvent(const std::string& name) override;
    void logEvent(const std::string& name, int value) override;
    void logEventWithParameters(const std::string& category, const AnalyticsParameters& parameters) override;
    void logEventWithParameters(const std::string& category, const AnalyticsParameters& parameters,
                                int value) override;
    void logTimedEvent(const std::string& name) override;
    void logTimedEventWithParameters(const std::string& category, const AnalyticsParameters& parameters) override;
    void endTimedEvent(const std::string& name) override;
    void enterView(const std::string& name) override;
};

} // namespace mvinternal
