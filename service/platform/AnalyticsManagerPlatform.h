#pragma once

// The platform class "AnalyticsManager": each call looks the module's backend up now and hands it the call
// on the platform's main queue; without a backend the call reaches nothing. Main thread only.

#include <string>

namespace mvinternal {

class AnalyticsManagerPlatform {
public:
    static const char* const kClassName;

    static void logEvent(const std::string& moduleId, const std::string& name);
    static void logEvent(const std::string& moduleId, const std::string& name, int value);
    static void logEventWithParameters(const std::string& moduleId, const std::string& category,
                                       const std::string& action, const std::string& label);
    static void logEventWithParameters(const std::string& moduleId, const std::string& category,
                                       const std::string& action, const std::string& label, int value);
    static void logTimedEvent(const std::string& moduleId, const std::string& name);
    static void logTimedEventWithParameters(const std::string& moduleId, const std::string& category,
                                            const std::string& action, const std::string& label);
    static void endTimedEvent(const std::string& moduleId, const std::string& name);
    static void enterView(const std::string& moduleId, const std::string& name);
};

} // namespace mvinternal
