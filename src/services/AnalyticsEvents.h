#pragma once

// The game's usage events; holds only what its callers need so far: the events the battle and its loading
// scene report. Until the analytics service exists each event is kept in a list, as "category|action|label".
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class Unit;

// "MAPS_PLAYED", or "MAPS_PLAYED_TBMP" in game mode 2, with the level's name.
void reportMapPlayed(int32_t levelId, int32_t gameMode);
// The view of a started level ("TBMP_" before the level's name in game mode 2).
void reportLevelStarted(int32_t levelId, int32_t gameMode);
// "TBMP" "OPPONENT_TYPE" with "AUTO-MATCH" or "FRIEND".
void reportOnlineMatchStarted(bool automatch);
void analyticsEnterView(const std::string& name);
// The achievement of the highest rank, once the experience reaches it.
void reportTopRankAchievement(int32_t xp);
// The achievement for turning one unit round four full circles in one sense.
void reportSpinAchievement();
// A combat the attacker's side dealt; nothing for a computer side, in local multiplayer, in a cutscene or
// while another player's actions are replayed.
void reportCombatAchievements(const Unit* attacker, const Unit* target, bool counterAttack);
// One area attack destroyed several units; nothing in a cutscene or a replay.
void reportMultiKillAchievement();

// The name events use for a level.
std::string getAnalyticsMapName(int32_t levelId);
// Every event reported so far, oldest first.
const std::vector<std::string>& getReportedAnalyticsEvents();
void clearReportedAnalyticsEvents();

} // namespace kestrelmoor
