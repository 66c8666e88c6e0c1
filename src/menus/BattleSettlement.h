#pragma once

// What the end of a single-player battle settles before its end screen shows anything: the result, the
// medal and star gold it books in the profile, the reports (analytics, achievements, quests), the battle
// save it deletes, and the level or campaign it unlocks. Main thread only.

#include "gannet/base/GNRetained.h"
#include "src/menus/EndResult.h"
#include "src/rules/GameSetup.h"
#include "src/hud/ScriptMission.h"

#include <cstdint>
#include <map>

namespace kestrelmoor {

class GameScene;

struct SettledBattle {
    // Of the battle scene; -1 and the defaults without one.
    int32_t levelId = -1;
    bool tutorial = false;
    GameSetup gameSetup;
    std::map<int32_t, gannet::GNRetained<ScriptMission>> missions;
    EndResult result;
    // 0 for a replayed tutorial.
    int32_t battleXp = 0;
    int32_t kills = 0;
    // The profile's as the battle started.
    int32_t profileXp = 0;
    int32_t profileGold = 0;
};

// The battle scene is read, not kept; null settles a battle of no level.
SettledBattle settleBattle(GameScene* gameScene, bool surrendered);

// -1 where nothing was unlocked.
struct UnlockedLevels {
    int32_t campaignId = -1;
    int32_t levelId = -1;
};

// The next level of the won level's campaign, or the campaign the last level unlocks and its first level.
UnlockedLevels unlockFollowingLevel(int32_t levelId);

} // namespace kestrelmoor
