#pragma once

#include <cstdint>
#include <string>

namespace mvutil {

// One achievement of an achievements answer; lent to the delegates for the call only.
struct SocialGamingAchievementEntry {
    std::string achievementId;
    int32_t currentProgress = 0;
    int32_t totalProgress = 0;
    bool unlocked = false;
};

} // namespace mvutil
