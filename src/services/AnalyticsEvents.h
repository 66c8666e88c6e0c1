#pragma once

// The game's usage events; holds only what its callers need so far: the events the battle and its loading
// scene report. Until the analytics service exists each event is kept in a list, as "category|action|label",
// followed by "|value" for the events that carry one.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelmoor {

class Unit;

// What a battle purchase bought (trackPurchaseEvent).
enum PurchaseType : uint32_t {
    kPurchaseUnit = 0,
    kPurchaseInstantSupplySingle = 1,
    kPurchaseInstantSupplyFull = 2,
    kPurchaseCamouflage = 3,
    kPurchaseHideFromSonar = 4,
    kPurchaseFortify = 5,
    kPurchaseRadar = 6,
    kPurchaseDetectMine = 7,
    kPurchaseDisarmMine = 8,
};

// "MAPS_PLAYED", or "MAPS_PLAYED_TBMP" in game mode 2, with the level's name.
void reportMapPlayed(int32_t levelId, int32_t gameMode);
// The view of a started level ("TBMP_" before the level's name in game mode 2).
void reportLevelStarted(int32_t levelId, int32_t gameMode);
// "TBMP" "OPPONENT_TYPE" with "AUTO-MATCH" or "FRIEND".
void reportOnlineMatchStarted(bool automatch);
// Dropped until the player consented to analytics.
void analyticsEnterView(const std::string& name);
// The achievement of the highest rank, once the experience reaches it.
void reportTopRankAchievement(int32_t xp);
// The achievement for turning one unit round four full circles in one sense.
void reportSpinAchievement();
// Gold spent in a battle ("PURCHASE" with the type's label); nothing in a tutorial.
void trackPurchaseEvent(int32_t amount, uint32_t purchaseType, int32_t gameMode, int32_t templateId);
// One tile moved in silent running.
void trackSilentRunTile();
// A tile moved and a camouflage ordered count toward achievements for human-owned units, never in local
// multiplayer, a cut-scene or a replay.
void reportTilesMovedAchievement(const Unit* unit);
void reportCamouflageAchievement(const Unit* unit);
// A mine disarmed by the unit; the units one sonar ping found (nothing for none), under the same gate.
void reportDisarmMineAchievement(const Unit* unit);
void reportSonarAchievement(const Unit* unit, int32_t found);
// A combat the attacker's side dealt; nothing for a computer side, in local multiplayer, in a cutscene or
// while another player's actions are replayed.
void reportCombatAchievements(const Unit* attacker, const Unit* target, bool counterAttack);
// A capture of one of the two depot templates by a human side, under the common gate.
void reportCaptureAchievement(const Unit* captor, const Unit* target);
// A bought unit that came delivered by a transport, for a human side, under the common gate.
void reportUnitPurchaseAchievement(const Unit* unit, bool delivered);
// One area attack destroyed several units; nothing in a cutscene or a replay.
void reportMultiKillAchievement();

// A pass-and-play battle's end: "MAPS" "MAPS_WON" with a winner, else "MAPS_DRAW".
void trackLocalMatchEnd(bool hasWinner, int32_t levelId);
// An online match's end for this device, with the gold pot as value; a win also reports the pot less the
// gold spent under "GOLD_TBMP".
void trackOnlineMatchEnd(bool won, bool drawn, bool surrendered, int32_t levelId, int32_t goldPot, int32_t goldSpent);

// "XP" "RANGE" with the 5000-wide bucket of the new XP ("5000 - 9999"), when the old XP is 0 or lies in
// another bucket.
void reportXpRange(int32_t oldXp, int32_t newXp);
// A single-player battle's end: "MAPS" with "MAPS_SURRENDER", "MAPS_WON" or "MAPS_LOST" for the level, then
// "GOLD" "EARNED_GOLD_<level>" with the 500-wide range of the gold the battle brought ("0 - 499").
void reportMapResult(bool won, bool surrendered, int32_t levelId, int32_t goldBefore, int32_t goldAfter);
// A won level counts toward the completion achievements of its campaign ("ACHIEVEMENT" "CAMPAIGN_<id>_LEVEL").
void reportLevelAchievements(int32_t levelId, bool won);

// The name events use for a level.
std::string getAnalyticsMapName(int32_t levelId);
// Every event reported so far, oldest first.
const std::vector<std::string>& getReportedAnalyticsEvents();
void clearReportedAnalyticsEvents();

} // namespace kestrelmoor
