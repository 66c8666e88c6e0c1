#pragma once

// Game events turned into achievements and the experience leaderboard on the social gaming service's
// default module. Incremental achievements keep their running totals in the player profile (they stop at
// the largest int) and report the new total; the service reports only rises. Main thread only.

#include <cstdint>

namespace kestrelmoor {

class IBattleScene;
class Player;
class Unit;

// The running totals' places in the profile.
enum AchievementCounter : int32_t {
    kCapDepotCount = 0,
    kGoldSpentTotal = 1,
    kChameleonCount = 2,
    kTrapCardCount = 3,
    kCappingWireCount = 4,
    kFleshWoundCount = 5,
    kBoomCount = 6,
    kKingSkiesCount = 7,
    kBombRainCount = 8,
    kHitSunkCount = 9,
    kSubMoveCount = 10,
    kCantHideTotal = 11,
    kToShoreCount = 12,
};

// The general's rank, once the experience reaches it.
void reportRankAchievement(int32_t xp);
void submitXpScore(int32_t xp);
// A single-player battle's end: the score, the campaign of its last level, a perfect victory and the two
// scripted missions' achievements.
void reportBattleWonAchievements(const IBattleScene* scene, bool won);
void reportSubmarineMove(const Unit* unit);
void reportAttackAchievements(const Unit* attacker, const Unit* target, bool counterAttack);
void reportCaptureAchievement(const Unit* captor, const Unit* captured);
void reportGoldSpentAchievement(const Player* player, int32_t amount);
void reportCamouflageAchievement(const Unit* unit);
void reportMineDisarmedAchievement(const Unit* unit);
// Also an amount of 0 sends the total again.
void reportSonarDetections(const Unit* unit, int32_t amount);
void reportUnitLanded(const Unit* unit, bool landedByTransport);
void reportCollateralDamage();
// Four full turns in one sense and every further step that way.
void reportShipTurnAchievement(const Unit* unit);

} // namespace kestrelmoor
