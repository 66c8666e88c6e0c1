/*
 * Registers named frames at fixed sizes, the level selection's first and then 32 more, each
 * pressed or selected variant sized like its base frame.
 */
#pragma once

// The main menu's frames as plain sized frames, beside the level selection's. Game tests only.

#include "support/LevelSelectionKit.h"
#include "support/PlaceholderMapFrames.h"

#include <string>

namespace kmtest {

// Needs the placeholder map frames.
inline void addMainMenuFrames() {
    addLevelSelectionFrames();
    addSizedFrame("Logo", 200.0f, 80.0f);
    for (const char* name : {"ButtonNewPlay", "ButtonNewPlayPressed", "ButtonNewPlaySelect"}) {
        addSizedFrame(name, 220.0f, 64.0f);
    }
    for (const char* social : {"ButtonFacebook", "ButtonYoutube", "ButtonInstagram", "ButtonIngameNews"}) {
        addSizedFrame(social, 40.0f, 40.0f);
        // "ButtonFacebook" also yields "ButtonFacebookSelected"; the joined string is a temporary,
        // so its c_str() is valid only until this call ends.
        addSizedFrame((std::string(social) + "Selected").c_str(), 40.0f, 40.0f);
    }
    for (const char* name :
         {"ButtonRightExtention", "ButtonRightExtentionPressed", "ButtonRightExtentionSelect"}) {
        addSizedFrame(name, 16.0f, 40.0f);
    }
    // The suffix here is "Pressed", not "Selected" as above: eight names give sixteen frames, such
    // as "IconInfo" and "IconInfoPressed".
    for (const char* icon : {"IconSinglePlayer", "IconMultiPlayer", "IconSettings", "IconInfo",
                             "IconMissioninfo", "IconGamecenter", "IconAchievements", "IconLeaderboard"}) {
        addSizedFrame(icon, 24.0f, 24.0f);
        addSizedFrame((std::string(icon) + "Pressed").c_str(), 24.0f, 24.0f);
    }
    addSizedFrame("PausedGamesOnline", 24.0f, 24.0f);
}

} // namespace kmtest
