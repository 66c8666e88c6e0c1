#pragma once

// The usage-analytics backend of this platform over the local client (AnalyticsTracker): plain events
// become event hits, timed events are measured here in whole seconds and reported as timing hits, screen
// views as screen-view hits. It needs a tracking id ("google.application.identifier"); without one it
// logs why and is not made. Main thread only.

#include "service/platform/AnalyticsBackend.h"
#include "service/platform/AnalyticsTracker.h"
#include "service/platform/EventData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace mvinternal {

class AnalyticsBackendGoogle : public AnalyticsBackend {
public:
    static const char* const kClassName;
    static const char* const kApplicationIdentifierKey;

    // Seconds since 1970; null goes back to the system clock.
    using Clock = std::function<int64_t()>;
    static void setClock(Clock clock);

    static void registerClass();
    // Null, after the error line, without a tracking id.
    static std::shared_ptr<AnalyticsBackendGoogle> create(const std::string& moduleId, const PlatformBackendData& data);

    AnalyticsBackendGoogle(const std::string& moduleId, const PlatformBackendData& data);

    // Takes the tracker, which writes to the data folder.
    void setup() override;
    // Ends every timed event still open, then forgets everything.
    void dispose() override;

    void logEvent(const std::string& name) override;
    void logEvent(const std::string& name, int value) override;
    void logEventWithParameters(const std::string& category, const std::string& action,
                                const std::string& label) override;
    void logEventWithParameters(const std::string& category, const std::string& action, const std::string& label,
                                int value) override;
    void logTimedEvent(const std::string& name) override;
    void logTimedEventWithParameters(const std::string& category, const std::string& action,
                                     const std::string& label) override;
    // Nothing for a key that is not open.
    void endTimedEvent(const std::string& name) override;
    void enterView(const std::string& name) override;

    const std::string& getApplicationIdentifier() const { return mApplicationIdentifier; }
    size_t getOpenTimedEventCount() const { return mTimedEventDictionary.size(); }

private:
    static int64_t now();
    // The event hit every event operation ends in, with its own debug message.
    void sendEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                   int value);

    std::string mApplicationIdentifier;
    std::unique_ptr<AnalyticsTracker> mTracker;
    std::map<std::string, int64_t> mTimedEventDictionary;
    std::map<std::string, EventData> mTimedEventParametersDictionary;
};

} // namespace mvinternal
