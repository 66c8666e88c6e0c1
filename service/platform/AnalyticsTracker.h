#pragma once

// The usage-analytics client of this build: it sends nothing anywhere. Each hit becomes one JSON line
// (texts escaped to plain ASCII) appended, without a sync, to "analytics-hits.jsonl" in a folder; a file
// that would grow past 1 MiB becomes "analytics-hits.1.jsonl" (replacing the older one) first. Hits hold
// only what the game hands over: no player, account or device data. Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace mvinternal {

class AnalyticsTracker {
public:
    static const char* const kFileName;
    static const char* const kOlderFileName;
    static constexpr size_t kFileLimit = 1024 * 1024;

    static std::string getVersion();
    // The text as a JSON string with its quotes; bytes that are not UTF-8 become U+FFFD.
    static std::string quote(const std::string& text);

    // The folder ends with "/" or is empty (the working folder).
    explicit AnalyticsTracker(std::string folder);

    void sendEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                   int64_t value);
    void sendTiming(const std::string& category, double interval, const std::string& name,
                    const std::optional<std::string>& label);
    // A screen-view hit names the screen set before it.
    void setScreenName(const std::optional<std::string>& name) { mScreenName = name; }
    void sendScreenView();

private:
    void append(const std::string& line);

    std::string mFolder;
    std::optional<std::string> mScreenName;
};

} // namespace mvinternal
