/*
 * Finds the connector for the given module id and hands the call to it, with the arguments
 * unchanged. The same pattern serves plain events, timed events and views: getInitializedModule
 * gives a connector or null, and on null the call ends without a log or an error. The manager
 * holds no record of what was sent, so pairing a timed event's start with its end is left to the
 * connector behind the module.
 */
#include "service/analytics/AnalyticsManager.h"

#include "service/analytics/AnalyticsBackendDummy.h"
#include "service/framework/GeneratedConfiguration.h"

namespace mvutil {

// Runs in the constructor body, when the base is already built under its name, so the
// configuration gets a manager whose base part is usable.
AnalyticsManager::AnalyticsManager() : AbstractManager("AnalyticsManager") {
    mvinternal::GeneratedConfiguration::apply(*this);
}

void AnalyticsManager::logEvent(const std::string& name, const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->logEvent(name);
    }
}

// The second argument's type picks the overload: logEvent("a", 5) comes here, while logEvent("a",
// "m") takes "m" as the module id and sends no value.
void AnalyticsManager::logEvent(const std::string& name, int value, const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->logEvent(name, value);
    }
}

void AnalyticsManager::logEventWithParameters(const std::string& category, const Parameters& parameters,
                                              const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->logEventWithParameters(category, parameters);
    }
}

void AnalyticsManager::logEventWithParameters(const std::string& category, const Parameters& parameters, int value,
                                              const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->logEventWithParameters(category, parameters, value);
    }
}

void AnalyticsManager::logTimedEvent(const std::string& name, const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->logTimedEvent(name);
    }
}

void AnalyticsManager::logTimedEventWithParameters(const std::string& category, const Parameters& parameters,
                                                   const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->logTimedEventWithParameters(category, parameters);
    }
}

// The end must name the same module as the start, since the lookup here knows nothing of where the
// start went.
void AnalyticsManager::endTimedEvent(const std::string& name, const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->endTimedEvent(name);
    }
}

void AnalyticsManager::enterView(const std::string& name, const std::string& moduleId) {
    if (mvinternal::AnalyticsConnector* connector = getInitializedModule(moduleId)) {
        connector->enterView(name);
    }
}

void AnalyticsManager::onNativeMessage(int32_t /*code*/, const std::string& /*moduleId*/,
                                       const std::vector<std::string>& /*arguments*/) {}

// Each call makes a new dummy backend and keeps no pointer to it here.
mvinternal::AnalyticsConnector* AnalyticsManager::createDefaultModule(const std::string& moduleId) {
    return new mvinternal::AnalyticsBackendDummy(moduleId);
}

} // namespace mvutil
