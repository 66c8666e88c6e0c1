/*
 * Turns battle events into unlocked achievements, raised totals and a leaderboard score on the
 * social gaming service. A one-off achievement goes through unlock(); one that counts goes through
 * raise(), which keeps the running total in the player profile and reports it. Two filters decide
 * which events count: standardGate() shuts out local multiplayer, cutscenes and replays, while
 * inCutsceneOrReplay() used alone lets local multiplayer through. The rank and score reports pass
 * neither filter. Nothing is remembered here between calls except the table of campaigns, so an
 * event reported twice is counted twice.
 */
#include "src/units/AchievementReports.h"

#include "gannet/support/GNLog.h"
#include "service/social/SocialGamingManager.h"
#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "src/util/ServiceIdentifiers.h"
#include "src/units/Unit.h"
#include "src/util/IBattleScene.h"
#include "src/util/Ranks.h"

#include <limits>
#include <map>
#include <string>

namespace kestrelmoor {

namespace {

constexpr int32_t kGeneralRank = 6;
constexpr int32_t kMissionCompleted = 3;

bool inCutsceneOrReplay() {
    return getGameContext()->getInt("cutscene.mode") == 1 || ActionRecorder::isReplaying();
}

// Nothing counts in local multiplayer, a cutscene or a replay.
bool standardGate() {
    return getGameContext()->getInt("game.mode") != kLocalMultiplayer && !inCutsceneOrReplay();
}

// A unit without a player counts as not human, and so does a null unit, so callers can pass either
// without a check of their own.
bool humanOwned(const Unit* unit) {
    const Player* owner = unit ? unit->getPlayer() : nullptr;
    return owner && !owner->isComputer();
}

bool isCategory(const Unit* unit, const char* category) {
    return unit && unit->getUnitCategoryName() == category;
}

bool isTemplate(const Unit* unit, int32_t first, int32_t second) {
    return unit && (unit->getTemplateId() == first || unit->getTemplateId() == second);
}

mvutil::SocialGamingManager* social() {
    return mvutil::SocialGamingManager::sharedInstance();
}

void unlock(const std::string& achievement) {
    social()->unlockAchievement(achievement, false, "");
}

// The total raised by the amount, held at the largest int, kept in the profile and reported.
int32_t raise(AchievementCounter counter, int32_t amount, const std::string& achievement, int32_t divisor = 1) {
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // The sum is made in 64 bits because two 32-bit values could overflow before the limits are
    // applied. A counter of 2147483640 raised by 10 gives 2147483650 here and is then held at
    // 2147483647.
    const int64_t raised = int64_t{profile->getAchievementCounter(counter)} + amount;
    const auto total = static_cast<int32_t>(
        std::max<int64_t>(std::numeric_limits<int32_t>::min(),
                          std::min<int64_t>(raised, std::numeric_limits<int32_t>::max())));
    profile->setAchievementCounter(counter, total);
    // The profile keeps the full total and the service gets whole divisors of it: with a divisor
    // of 10, a total of 1234 is stored as 1234 and reported as (1234 - 4) / 10 = 123. The
    // remainder is not lost, as the next raise starts from 1234.
    social()->setAchievementProgress(achievement, (total - total % divisor) / divisor, false, "");
    return total;
}

// Gives null for a campaign without an achievement. The table is built on the first call and holds
// the addresses of the achievement names, not copies.
const std::string* campaignAchievement(int campaignId) {
    static const std::map<int, const std::string*> kCampaigns = {
        {840892556, &ACHIEVEMENT_CAMPAIGN_JP1},  {982728914, &ACHIEVEMENT_CAMPAIGN_JP2},
        {1156735113, &ACHIEVEMENT_CAMPAIGN_JP3}, {436733716, &ACHIEVEMENT_CAMPAIGN_JP4},
        {1381540331, &ACHIEVEMENT_CAMPAIGN_JP5}, {441273623, &ACHIEVEMENT_CAMPAIGN_US1},
        {773937328, &ACHIEVEMENT_CAMPAIGN_US2},  {343347711, &ACHIEVEMENT_CAMPAIGN_US3},
        {451357304, &ACHIEVEMENT_CAMPAIGN_US4},  {1198488823, &ACHIEVEMENT_CAMPAIGN_US5},
        {509390812, &ACHIEVEMENT_CAMPAIGN_US6},
    };
    auto found = kCampaigns.find(campaignId);
    return found == kCampaigns.end() ? nullptr : found->second;
}

// The last level is the one at the end of the campaign's list, whatever its id. A null level, an
// unknown campaign and an empty list all give false, so a true result also tells the caller that
// the level is not null.
bool isLastInCampaign(const LevelData* level) {
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    return campaign && !campaign->levelIds.empty() && campaign->levelIds.back() == level->getId();
}

bool missionCompleted(int32_t id) {
    const ScriptMission* mission = MissionManager::sharedInstance()->getMission(id);
    return mission && mission->getStatus() == kMissionCompleted;
}

} // namespace

// Compares with "at least", so every later call with enough experience sends the unlock again.
void reportRankAchievement(int32_t xp) {
    if (getRankForXp(xp) >= kGeneralRank) {
        unlock(ACHIEVEMENT_RANK_GENERAL);
    }
}

void submitXpScore(int32_t xp) {
    social()->sendScore(LEADERBOARD_XP, xp, "");
}

void reportBattleWonAchievements(const IBattleScene* scene, bool won) {
    if (!won || !scene) {
        return;
    }
    // The score and the campaign are dealt with before the gate below; moved after it, they would
    // be lost in local multiplayer.
    submitXpScore(scene->getProfileXp());
    const int32_t levelId = scene->getLevelId();
    const LevelData* level = LevelData::getLevelById(levelId);
    if (isLastInCampaign(level)) {
        if (const std::string* achievement = campaignAchievement(level->getCampaignId())) {
            unlock(*achievement);
        }
    }
    // Only the score and the campaign count in local multiplayer, a cutscene or a replay.
    if (!standardGate()) {
        return;
    }
    const Player* local = scene->getLocalPlayer();
    // Needs a known level that is no tutorial, game mode 0 and a local player without a lost unit.
    if (level && !level->isTutorial() && scene->getGameMode() == 0 && local && local->getUnitsLost() <= 0) {
        unlock(ACHIEVEMENT_PERFECT_VICTORY);
    }
    // The mission ids belong to one level's script, so the level is checked first. This level
    // needs both missions completed, the other one just mission 5.
    if (levelId == 1107871844 && missionCompleted(3) && missionCompleted(4)) {
        unlock(ACHIEVEMENT_A_TRAP);
    } else if (levelId == 1886012040 && missionCompleted(5)) {
        unlock(ACHIEVEMENT_LEFT_BEHIND);
    }
}

void reportSubmarineMove(const Unit* unit) {
    if (standardGate() && isTemplate(unit, 45, 21)) {
        raise(kSubMoveCount, 1, ACHIEVEMENT_SUB_MOVE);
    }
}

// The checks are independent, so one attack can count several times: a human's tank that sinks a
// ship while countering unlocks one achievement and raises two totals.
void reportAttackAchievements(const Unit* attacker, const Unit* target, bool counterAttack) {
    if (!standardGate() || !attacker || !target) {
        return;
    }
    const bool human = humanOwned(attacker);
    if (human && attacker->getMineComponent()) {
        raise(kTrapCardCount, 1, ACHIEVEMENT_TRAP_CARD);
    }
    // Relies on the damage having been dealt already, since the target's state decides between the
    // kills here and the survivor below.
    if (target->isDead() && human) {
        if (counterAttack) {
            unlock(ACHIEVEMENT_3RD_LAW);
        }
        if (isCategory(attacker, "UNIT_CAT_TANK")) {
            raise(kBoomCount, 1, ACHIEVEMENT_BOOM);
        }
        if (isCategory(attacker, "UNIT_CAT_AIR") && isCategory(target, "UNIT_CAT_AIR")) {
            raise(kKingSkiesCount, 1, ACHIEVEMENT_KING_SKIES);
        }
        if (isTemplate(attacker, 37, 13) && isCategory(target, "UNIT_CAT_SHIP")) {
            unlock(ACHIEVEMENT_SIZE_MATTER);
        }
        if (isCategory(target, "UNIT_CAT_SHIP")) {
            raise(kHitSunkCount, 1, ACHIEVEMENT_HIT_SUNK);
        }
    }
    // Here the human is the one attacked; the attacker may belong to anyone.
    if (!target->isDead() && humanOwned(target) && isCategory(target, "UNIT_CAT_INFANTRY")) {
        raise(kFleshWoundCount, 1, ACHIEVEMENT_FLESH_WOUND);
    }
    // Counts each such attack, whether or not the target survived it.
    if (human && isTemplate(attacker, 39, 15)) {
        raise(kBombRainCount, 1, ACHIEVEMENT_BOMB_RAIN);
    }
}

void reportCaptureAchievement(const Unit* captor, const Unit* captured) {
    if (humanOwned(captor) && standardGate() && isTemplate(captured, 48, 24)) {
        raise(kCapDepotCount, 1, ACHIEVEMENT_CAP_DEPOT);
    }
}

void reportGoldSpentAchievement(const Player* player, int32_t amount) {
    if (!player || player->isComputer() || !standardGate()) {
        return;
    }
    // Spending 25 on a stored total of 1230 stores 1255 and reports 125.
    const int32_t total = raise(kGoldSpentTotal, amount, ACHIEVEMENT_FUNDING_WAR, 10);
    gannet::GNLog("SPEND %i / %i, %i", (total - total % 100) / 100, total / 100, 1000);
}

void reportCamouflageAchievement(const Unit* unit) {
    if (humanOwned(unit) && standardGate()) {
        raise(kChameleonCount, 1, ACHIEVEMENT_CHAMELEON);
    }
}

void reportMineDisarmedAchievement(const Unit* unit) {
    if (humanOwned(unit) && standardGate()) {
        raise(kCappingWireCount, 1, ACHIEVEMENT_CAPPING_WIRE);
    }
}

void reportSonarDetections(const Unit* unit, int32_t amount) {
    if (humanOwned(unit) && standardGate()) {
        // The amount is added as a whole, so three units found in one sweep raise the total by 3
        // with one report.
        raise(kCantHideTotal, amount, ACHIEVEMENT_CANT_HIDE);
    }
}

void reportUnitLanded(const Unit* unit, bool landedByTransport) {
    if (standardGate() && humanOwned(unit) && landedByTransport) {
        raise(kToShoreCount, 1, ACHIEVEMENT_TO_SHORE);
    }
}

void reportCollateralDamage() {
    // Takes no unit, so whose damage it was must be settled by the caller. Local multiplayer
    // counts here, unlike with standardGate().
    if (!inCutsceneOrReplay()) {
        unlock(ACHIEVEMENT_COLLATERAL_DAMAGE);
    }
}

void reportShipTurnAchievement(const Unit* unit) {
    if (humanOwned(unit) && !inCutsceneOrReplay()) {
        unlock(ACHIEVEMENT_SHIP_O_COPTER);
    }
}

} // namespace kestrelmoor
