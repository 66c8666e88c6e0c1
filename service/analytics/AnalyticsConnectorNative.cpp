/*
 * Forwards each analytics call to the static functions of AnalyticsManagerPlatform, with this
 * connector's module id put first so the platform side can tell which backend object is meant. The
 * object keeps no analytics state of its own: names, labels and values pass straight through. The
 * calls that take a parameter map are split here, because the platform functions accept one action
 * and one label at a time.
 */
#include "service/analytics/AnalyticsConnectorNative.h"

#include "service/analytics/AnalyticsManager.h"
#include "service/platform/AnalyticsManagerPlatform.h"

namespace mvinternal {

AnalyticsConnectorNative::AnalyticsConnectorNative(const std::string& moduleId, const std::string& backendType,
                                                   const std::string& platformClassName)
    : AnalyticsConnector(moduleId, backendType, platformClassName,
                         ConnectorBridge::toPlatformClass(AnalyticsManagerPlatform::kClassName)) {}

void AnalyticsConnectorNative::logEvent(const std::string& name) {
    AnalyticsManagerPlatform::logEvent(getModuleId(), name);
}

void AnalyticsConnectorNative::logEvent(const std::string& name, int value) {
    AnalyticsManagerPlatform::logEvent(getModuleId(), name, value);
}

void AnalyticsConnectorNative::logEventWithParameters(const std::string& category,
                                                      const AnalyticsParameters& parameters) {
    // With category "shop" and entries {"buy": "sword", "sell": "bow"}, this sends ("shop", "buy",
    // "sword") and then ("shop", "sell", "bow"). An empty map sends nothing, not even the
    // category.
    for (const auto& entry : parameters) {
        AnalyticsManagerPlatform::logEventWithParameters(getModuleId(), category, entry.first, entry.second);
    }
}

void AnalyticsConnectorNative::logEventWithParameters(const std::string& category,
                                                      const AnalyticsParameters& parameters, int value) {
    // The value is repeated for each entry, not shared out: two entries with value 5 make two
    // events of value 5.
    for (const auto& entry : parameters) {
        AnalyticsManagerPlatform::logEventWithParameters(getModuleId(), category, entry.first, entry.second, value);
    }
}

void AnalyticsConnectorNative::logTimedEvent(const std::string& name) {
    AnalyticsManagerPlatform::logTimedEvent(getModuleId(), name);
}

void AnalyticsConnectorNative::logTimedEventWithParameters(const std::string& category,
                                                           const AnalyticsParameters& parameters) {
    for (const auto& entry : parameters) {
        AnalyticsManagerPlatform::logTimedEventWithParameters(getModuleId(), category, entry.first, entry.second);
    }
}

void AnalyticsConnectorNative::endTimedEvent(const std::string& name) {
    AnalyticsManagerPlatform::endTimedEvent(getModuleId(), name);
}

void AnalyticsConnectorNative::enterView(const std::string& name) {
    AnalyticsManagerPlatform::enterView(getModuleId(), name);
}

} // namespace mvinternal
