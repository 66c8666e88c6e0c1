#pragma once

// Holds only what its callers need so far: the library-side object of one usage-analytics module. Main thread
// only.

#include "service/framework/AbstractBackendConnector.h"

namespace mvutil {
class AnalyticsManager;
} // namespace mvutil

namespace mvinternal {

class AnalyticsConnector : public AbstractBackendConnector<mvutil::AnalyticsManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;
};

} // namespace mvinternal
