/*
 * Turns a finished battle into profile changes, reports and a summary. settleBattle gathers its
 * inputs from the scene, the profile and the missions, lets EndResult::compute judge them and only
 * then writes the outcome back. unlockFollowingLevel works separately from a level id alone; it
 * does not check that the battle was won, so its caller has to decide when it applies.
 */
#include "src/menus/BattleSettlement.h"

#include "src/level/CampaignData.h"
#include "src/level/LevelData.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/scenes/GameScene.h"
#include "src/hud/MissionManager.h"
#include "src/units/QuestEvents.h"
#include "src/units/AchievementReports.h"
#include "src/util/AnalyticsEvents.h"
#include "src/util/SaveFiles.h"

#include <algorithm>

namespace kestrelmoor {

namespace {

// A level after levelId in its campaign that is neither unlocked from the start nor already; -1 if none.
int32_t lockedLevelToUnlock(int32_t levelId) {
    // Judges the given id itself and does not search onwards: a known level that is still locked
    // comes back unchanged, anything else gives -1.
    const LevelData* level = LevelData::getLevelById(levelId);
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    if (!level || level->isUnlockedFromStart() || profile->isLevelUnlocked(levelId)) {
        return -1;
    }
    return levelId;
}

} // namespace

SettledBattle settleBattle(GameScene* gameScene, bool surrendered) {
    SettledBattle settled;
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    EndResult::Inputs inputs;
    inputs.surrendered = surrendered;
    std::map<int32_t, ScriptMission*> missions;
    for (const auto& entry : MissionManager::sharedInstance()->getMissions()) {
        settled.missions[entry.first] = entry.second;
        missions[entry.first] = entry.second;
    }
    // Stays null without a scene, and then match gold and kills count as 0.
    Player* local = nullptr;
    if (gameScene) {
        settled.levelId = gameScene->getLevelId();
        settled.tutorial = gameScene->isTutorial();
        settled.gameSetup = *gameScene->getGameSetup();
        inputs.profileXp = gameScene->getProfileXp();
        inputs.profileGold = gameScene->getMatchStartGold();
        inputs.battleXp = gameScene->getXpTotal();
        local = gameScene->getLocalPlayer();
    }
    inputs.tutorial = settled.tutorial;
    // These two must be read before the battle is stored and the medal set below, or this battle
    // could pass for an earlier one.
    inputs.levelFinishedBefore = profile->hasLevelResult(settled.levelId);
    inputs.medalRecorded = profile->hasLevelMedal(settled.levelId);
    inputs.scriptMedalReward = MissionManager::sharedInstance()->getMedalReward();
    inputs.matchGold = local ? local->getMatchGold() : 0;
    // The savegame goes whether the battle was won, lost or surrendered.
    if (savegameExists(settled.levelId)) {
        deleteSavegame(settled.levelId, 0);
    }
    settled.result = EndResult::compute(inputs, missions);
    const EndResult& result = settled.result;
    const int32_t levelId = settled.levelId;
    const bool lost = result.lost;
    // Only the returned figure becomes 0 for a replayed tutorial; compute has already received the
    // full battle XP.
    settled.battleXp = result.replayedTutorial ? 0 : inputs.battleXp;
    for (const int32_t reward : result.starRewards) {
        profile->reportGoldEarned(reward);
    }
    trackXpRange(inputs.profileXp, result.totalXp);
    if (gameScene) {
        gameScene->storeBattleResult(result.totalXp, result.savedGold());
    }
    // A medal already recorded is left alone. A win with all missions completed records true, even
    // on a replay; a win with missions open records false, and only if the level had no result
    // before.
    if (!lost && !inputs.medalRecorded) {
        if (result.allMissionsCompleted) {
            profile->setLevelMedal(levelId, true);
        } else if (!inputs.levelFinishedBefore) {
            profile->setLevelMedal(levelId, false);
        }
    }
    // The reports run after a defeat too, with the outcome passed as a flag.
    trackSinglePlayerResult(!lost, surrendered, levelId, inputs.profileGold, result.savedGold());
    reportBattleWonAchievements(gameScene, !lost);
    QuestEvents::reportMissionWon(!lost, result.allMissionsCompleted, settled.tutorial);

    settled.kills = local ? local->getUnitsKilled() : 0;
    // XP and gold from before this battle; the new totals are in the result.
    settled.profileXp = inputs.profileXp;
    settled.profileGold = inputs.profileGold;
    return settled;
}

UnlockedLevels unlockFollowingLevel(int32_t levelId) {
    UnlockedLevels unlocked;
    const LevelData* level = LevelData::getLevelById(levelId);
    const CampaignData* campaign = level ? CampaignData::getById(level->getCampaignId()) : nullptr;
    if (!campaign) {
        return unlocked;
    }
    const std::vector<int>& levels = campaign->levelIds;
    const auto found = std::find(levels.begin(), levels.end(), levelId);
    if (found == levels.end()) {
        return unlocked;
    }
    PlayerProfile* profile = PlayerProfile::sharedInstance();
    // With the levels 4, 5 and 6, finishing 5 leads to 6, while finishing 6 leads to the campaign
    // named by unlocksCampaignId and its first level.
    if (found + 1 == levels.end()) {
        const CampaignData* next = CampaignData::getById(campaign->unlocksCampaignId);
        if (!next) {
            return unlocked;
        }
        unlocked.campaignId = next->id;
        // The campaign is unlocked and returned even when its first level needs no unlocking; the
        // level id is then -1.
        profile->unlockCampaign(next->id);
        if (!next->levelIds.empty()) {
            unlocked.levelId = lockedLevelToUnlock(next->levelIds.front());
        }
    } else {
        unlocked.levelId = lockedLevelToUnlock(*(found + 1));
    }
    // -1 means the following level is unknown or already open, so the profile is not touched for
    // it.
    if (unlocked.levelId != -1) {
        profile->unlockLevel(unlocked.levelId);
    }
    return unlocked;
}

} // namespace kestrelmoor
