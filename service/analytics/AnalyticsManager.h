#pragma once

// The usage-analytics service's manager: events, timed events and screen views go to the module's backend;
// nothing ever comes back, so there are no delegates and no answers. Before initModules every call is
// lost, not queued. Main thread only.

#include "gannet/base/GNObject.h"
#include "service/analytics/AnalyticsConnector.h"
#include "service/framework/AbstractManager.h"

#include <string>
#include <vector>

namespace mvutil {

class AnalyticsManager
    : public mvinternal::AbstractManager<AnalyticsManager, mvinternal::AnalyticsConnector, gannet::GNObject> {
public:
    using Parameters = mvinternal::AnalyticsParameters;

    AnalyticsManager();

    void logEvent(const std::string& name, const std::string& moduleId = std::string());
    void logEvent(const std::string& name, int value, const std::string& moduleId = std::string());
    void logEventWithParameters(const std::string& category, const Parameters& parameters,
                                const std::string& moduleId = std::string());
    void logEventWithParameters(const std::string& category, const Parameters& parameters, int value,
                                const std::string& moduleId = std::string());
    void logTimedEvent(const std::string& name, const std::string& moduleId = std::string());
    void logTimedEventWithParameters(const std::string& category, const Parameters& parameters,
                                     const std::string& moduleId = std::string());
    void endTimedEvent(const std::string& name, const std::string& moduleId = std::string());
    void enterView(const std::string& name, const std::string& moduleId = std::string());

    using AbstractManager::onNativeMessage;
    // The service has no answers.
    void onNativeMessage(int32_t code, const std::string& moduleId, const std::vector<std::string>& arguments) override;

protected:
    mvinternal::AnalyticsConnector* createDefaultModule(const std::string& moduleId) override;
};

} // namespace mvutil
