#pragma once

#include "service/analytics/AnalyticsConnector.h"

#include <string>

namespace mvinternal {

// Holds only what its callers need so far: the usage-analytics module without a platform side.
class AnalyticsBackendDummy : public AnalyticsConnector {
public:
    explicit AnalyticsBackendDummy(const std::string& moduleId) : AnalyticsConnector(moduleId, "dummy") {}
};

} // namespace mvinternal
