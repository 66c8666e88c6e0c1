#pragma once

// The library-side object of one usage-analytics module. Nothing ever flows back from a backend. Main thread
// only.

#include "service/framework/AbstractBackendConnector.h"

#include <map>
#include <string>

namespace mvutil {
class AnalyticsManager;
} // namespace mvutil

namespace mvinternal {

// One event per entry, ordered by key: the key is the event's action, the value its label.
using AnalyticsParameters = std::map<std::string, std::string>;

class AnalyticsConnector : public AbstractBackendConnector<mvutil::AnalyticsManager> {
public:
    using AbstractBackendConnector::AbstractBackendConnector;

    virtual void logEvent(const std::string& name) = 0;
    virtual void logEvent(const std::string& name, int value) = 0;
    virtual void logEventWithParameters(const std::string& category, const AnalyticsParameters& parameters) = 0;
    virtual void logEventWithParameters(const std::string& category, const AnalyticsParameters& parameters,
                                        int value) = 0;
    virtual void logTimedEvent(const std::string& name) = 0;
    virtual void logTimedEventWithParameters(const std::string& category, const AnalyticsParameters& parameters) = 0;
    virtual void endTimedEvent(const std::string& name) = 0;
    virtual void enterView(const std::string& name) = 0;
};

} // namespace mvinternal
