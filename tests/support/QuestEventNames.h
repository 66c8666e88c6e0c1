#pragma once

// For a test's life every quest event's service identifier is its own name (through the account
// settings' environment form), and the social gaming service, initialised on the recording backend,
// records what it is sent.

#include "service/framework/ServiceAccountSettings.h"
#include "src/units/QuestEvents.h"
#include "support/ScopedEnvironment.h"
#include "support/SocialGamingRecorder.h"

#include <memory>
#include <string>
#include <vector>

namespace kmtest {

class ScopedQuestEventNames {
public:
    ScopedQuestEventNames() {
        mVariableNames.reserve(kestrelmoor::QuestEvents::kEventCount);
        for (const char* name : kestrelmoor::QuestEvents::kEventNames) {
            mVariableNames.push_back(mvinternal::ServiceAccountSettings::getEnvironmentName(
                kestrelmoor::QuestEvents::getSettingName(name)));
            mVariables.push_back(std::make_unique<ScopedEnvironment>(mVariableNames.back().c_str(), name));
        }
        kestrelmoor::QuestEvents::loadIdentifiers();
        clear();
    }
    ~ScopedQuestEventNames() {
        mVariables.clear();
        kestrelmoor::QuestEvents::loadIdentifiers();
        SocialGamingRecorder::clear();
    }
    ScopedQuestEventNames(const ScopedQuestEventNames&) = delete;
    ScopedQuestEventNames& operator=(const ScopedQuestEventNames&) = delete;

    // The events sent since the last clear, by name; each with the amount 1.
    static std::vector<std::string> sent() {
        std::vector<std::string> names;
        for (const std::string& entry : SocialGamingRecorder::sentQuestEvents()) {
            const size_t space = entry.rfind(' ');
            names.push_back(entry.substr(space + 1) == "1" ? entry.substr(0, space) : entry + " (amount not 1)");
        }
        return names;
    }
    // Also makes sure the service takes requests: a test may have let the manager go.
    static void clear() {
        SocialGamingRecorder::start();
        SocialGamingRecorder::clear();
    }

private:
    std::vector<std::string> mVariableNames;
    std::vector<std::unique_ptr<ScopedEnvironment>> mVariables;
};

} // namespace kmtest
