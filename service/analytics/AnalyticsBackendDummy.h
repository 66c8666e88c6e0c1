#pragma once

#include "service/analytics/AnalyticsConnector.h"

#include <string>

namespace mvinternal {

// The usage-analytics module without a platform side: what runs when the player has not agreed to analytics
// or the backend cannot be made. It drops everything.
class AnalyticsBackendDummy : public AnalyticsConnector {
public:
    explicit AnalyticsBackendDummy(const std::string& moduleId) : AnalyticsConnector(moduleId, "dummy") {}

    void logEvent(const std::string& /*name*/) override {}
    void logEvent(const std::string& /*name*/, int /*value*/) override {}
    void logEventWithParameters(const std::string& /*category*/, const AnalyticsParameters& /*parameters*/) override {}
    void logEventWithParameters(const std::string& /*category*/, const AnalyticsParameters& /*parameters*/,
                                int /*value*/) override {}
    void logTimedEvent(const std::string& /*name*/) override {}
    void logTimedEventWithParameters(const std::string& /*category*/,
                                     const AnalyticsParameters& /*parameters*/) override {}
    void endTimedEvent(const std::string& /*name*/) override {}
    void enterView(const std::string& /*name*/) override {}
};

} // namespace mvinternal
