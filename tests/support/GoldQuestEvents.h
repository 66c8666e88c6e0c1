#pragma once

// For a test's life the profile's gold events have the identifiers "GOLD_EARNED" and "GOLD_SPENT", and the
// social gaming service runs on the recording backend; earned and spent sum what was sent since.

#include "service/framework/ServiceAccountSettings.h"
#include "support/ScopedEnvironment.h"
#include "support/SocialGamingRecorder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace kmtest {

class ScopedGoldQuestEvents {
public:
    ScopedGoldQuestEvents()
        : mEarnedName(mvinternal::ServiceAccountSettings::getEnvironmentName("quest.event.gold.earned")),
          mSpentName(mvinternal::ServiceAccountSettings::getEnvironmentName("quest.event.gold.spent")),
          mEarned(mEarnedName.c_str(), "GOLD_EARNED"), mSpent(mSpentName.c_str(), "GOLD_SPENT") {
        clear();
    }
    ~ScopedGoldQuestEvents() { SocialGamingRecorder::clear(); }
    ScopedGoldQuestEvents(const ScopedGoldQuestEvents&) = delete;
    ScopedGoldQuestEvents& operator=(const ScopedGoldQuestEvents&) = delete;

    // Also makes sure the service takes requests: a test may have let the manager go.
    static void clear() {
        SocialGamingRecorder::start();
        SocialGamingRecorder::clear();
    }
    static int32_t earned() { return sum("GOLD_EARNED"); }
    static int32_t spent() { return sum("GOLD_SPENT"); }

private:
    static int32_t sum(const std::string& identifier) {
        int32_t total = 0;
        for (const std::string& entry : SocialGamingRecorder::sentQuestEvents()) {
            if (entry.compare(0, identifier.size() + 1, identifier + " ") == 0) {
                total += static_cast<int32_t>(std::strtol(entry.c_str() + identifier.size() + 1, nullptr, 10));
            }
        }
        return total;
    }

    std::string mEarnedName;
    std::string mSpentName;
    ScopedEnvironment mEarned;
    ScopedEnvironment mSpent;
};

} // namespace kmtest
