/*
 * An abstract interface that sets events complete in one call beside timed ones, which stay open
 * until a second call ends them by key.
 */
#pragma once

// What a platform-side usage-analytics backend takes, besides setup and dispose. Nothing is answered.
// Main thread only.

#include "service/platform/PlatformBackend.h"

#include <string>

namespace mvinternal {

class AnalyticsBackend : public PlatformBackend {
public:
    using PlatformBackend::PlatformBackend;

    virtual void logEvent(const std::string& name) = 0;
    virtual void logEvent(const std::string& name, int value) = 0;
    virtual void logEventWithParameters(const std::string& category, const std::string& action,
                                        const std::string& label) = 0;
    virtual void logEventWithParameters(const std::string& category, const std::string& action,
                                        const std::string& label, int value) = 0;
    virtual void logTimedEvent(const std::string& name) = 0;
    virtual void logTimedEventWithParameters(const std::string& category, const std::string& action,
                                             const std::string& label) = 0;
    // The key is what the start was given first: the event name for logTimedEvent, the category
    // for logTimedEventWithParameters. Action and label play no part in finding it.
    virtual void endTimedEvent(const std::string& name) = 0;
    virtual void enterView(const std::string& name) = 0;
};

} // namespace mvinternal
