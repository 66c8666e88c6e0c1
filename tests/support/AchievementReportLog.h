#pragma once

// The achievement and leaderboard reports the game sent to the social gaming service, read from the
// recording backend: "ACHIEVEMENT|<id>" for an unlock, "ACHIEVEMENT|<id>|<total>" for progress and
// "SCORE|<board>|<score>". Starting it puts the service on the recorder and the profile's running totals
// at 0.

#include "src/profile/PlayerProfile.h"
#include "support/SocialGamingRecorder.h"

#include <string>
#include <vector>

namespace kmtest {

class AchievementReportLog {
public:
    static void start() {
        SocialGamingRecorder::start();
        kestrelmoor::PlayerProfile* profile = kestrelmoor::PlayerProfile::sharedInstance();
        for (int32_t counter = 0; counter < kestrelmoor::PlayerProfile::kAchievementCounterCount; ++counter) {
            profile->setAchievementCounter(counter, 0);
        }
        read() = SocialGamingRecorder::requests().size();
        readClears() = SocialGamingRecorder::clears();
    }

    // The reports since the last start or take, oldest first. The recorder's log stays for the quest
    // event checks that read it too.
    static std::vector<std::string> take() {
        std::vector<std::string> reports;
        const std::vector<std::string> entries = SocialGamingRecorder::requests();
        // A log cleared since the last read starts again from its beginning, whatever its length now.
        const size_t from = readClears() == SocialGamingRecorder::clears() && read() <= entries.size() ? read() : 0;
        read() = entries.size();
        readClears() = SocialGamingRecorder::clears();
        for (size_t index = from; index < entries.size(); ++index) {
            const std::string& entry = entries[index];
            const size_t space = entry.find(' ');
            const std::string name = entry.substr(0, space);
            const std::string words = space == std::string::npos ? std::string() : entry.substr(space + 1);
            if (name == "unlockAchievement") {
                reports.push_back("ACHIEVEMENT|" + words.substr(0, words.rfind(' ')));
            } else if (name == "setAchievementProgress") {
                std::string idAndTotal = words.substr(0, words.rfind(' '));
                idAndTotal[idAndTotal.rfind(' ')] = '|';
                reports.push_back("ACHIEVEMENT|" + idAndTotal);
            } else if (name == "sendScore") {
                std::string boardAndScore = words;
                boardAndScore[boardAndScore.rfind(' ')] = '|';
                reports.push_back("SCORE|" + boardAndScore);
            }
        }
        return reports;
    }

private:
    static size_t& read() {
        static size_t count = 0;
        return count;
    }
    static size_t& readClears() {
        static size_t count = 0;
        return count;
    }
};

} // namespace kmtest
