#include "service/analytics/AnalyticsManager.h"

#include "service/analytics/AnalyticsBackendDummy.h"
#include "service/framework/GeneratedConfiguration.h"

namespace mvutil {

AnalyticsManager::AnalyticsManager() : AbstractManager("AnalyticsManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void AnalyticsManager::enterView(const std::string& view, const std::string& moduleId) {
    (void)moduleId;
    mRequests.push_back("enterView " + view);
}

void AnalyticsManager::logEvent(const std::string& event, const std::string& moduleId) {
    (void)moduleId;
    mRequests.push_back("logEvent " + event);
}

void AnalyticsManager::onNativeMessage(int32_t code, const std::string& moduleId,
                                       const std::vector<std::string>& arguments) {
    (void)code;
    (void)moduleId;
    (void)arguments;
}

mvinternal::AnalyticsConnector* AnalyticsManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::AnalyticsBackendDummy(moduleId);
}

} // namespace mvutil
