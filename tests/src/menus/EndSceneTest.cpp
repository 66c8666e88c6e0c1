/*
 * Plays short single-player battles to their end scene and checks what is saved, what is shown and
 * where the menu button leads. loadCampaigns sets up the levels, finishBattle runs a battle and
 * creates the EndScene, and show makes it the running scene. Creation settles and saves the
 * result, so profile checks need no frame; plates, XP and gold are only counted up on screen once
 * frames run. The timing tests take 60 frames as one second.
 */
#include "src/menus/EndScene.h"

#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "src/menus/SharedData.h"
#include "src/hud/MissionLog.h"
#include "src/level/LevelData.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/MenuButtonSprite.h"
#include "src/menus/NumberLabel.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/hud/MissionManager.h"
#include "src/hud/MissionSaveRecord.h"
#include "src/util/AnalyticsEvents.h"
#include "support/AnalyticsHits.h"
#include "support/BattleFixture.h"
#include "support/EndSceneKit.h"
#include "support/FreshProfile.h"
#include "src/util/Ranks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

// Missions here always get a text in finishBattle, so they count towards the outcome. Status 3 is
// a completed mission and 2 a failed one.
struct MissionSpec {
    int32_t id;
    bool primary;
    int32_t status;
    int32_t xp;
};

// Campaign 1 holds levels 1 and 2 and names its follow-up; campaign 2 holds level 3.
class EndSceneTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        std::srand(7);
        moorshare::ArmyData army;
        army.firstFactionShortName = "US";
        army.secondFactionShortName = "JP";
        moorshare::SharedData::sharedInstance()->setArmyData(army);
    }
    void TearDown() override {
        // The scene reference is dropped first, while the shared data and the battle fixture still
        // exist.
        end.reset();
        moorshare::SharedData::purgeSharedInstance();
        BattleFixture::TearDown();
    }
    void addSceneFrames() override { kmtest::addEndSceneFrames(); }

    // Cuts the kit's single campaign in two by editing its JSON text. The first replacement adds
    // the follow-up id to campaign 1; the second closes that campaign after level 2 and opens
    // campaign 2, locked at the start, around level 3. A followUp of -1 means that no campaign
    // follows.
    static void loadCampaigns(int32_t followUp) {
        std::vector<kmtest::BattleLevel> levels(3);
        for (int32_t i = 0; i < 3; ++i) {
            levels[i].id = i + 1;
            levels[i].units = kmtest::kFacingTanks;
        }
        std::string json = kmtest::battleLevelsDescription(levels);
        const auto replace = [&json](const std::string& from, const std::string& to) {
            // The patterns must match the kit's text to the character, spaces included. A miss is
            // reported here, before the wrong campaigns can confuse later checks.
            EXPECT_TRUE(kmtest::replaceInDescription(json, from, to)) << from;
        };
        replace(R"({"id": 1, "levels": [)", R"({"id": 1, "unlocksCampaignId": )" + std::to_string(followUp) +
                                                  R"(, "levels": [)");
        replace(R"(, {"id": 3, )", R"(]}, {"id": 2, "openFromStart": false, "levels": [{"id": 3, )");
        loadDescription(json);
    }

    // A single-player battle of the level whose end scene runs as the director's scene.
    EndScene* finishBattle(int32_t levelId, bool surrendered, const std::vector<MissionSpec>& missions,
                           int32_t battleXp = 0, int32_t faction = 1) {
        // EXPECT and a null return are used because gtest's ASSERT macros need a function
        // returning void; callers assert on the returned scene.
        EXPECT_NE(newBattle(levelId, setupOf(GameSetup::kSinglePlayer, faction)), nullptr);
        if (!battle) {
            return nullptr;
        }
        runBattle();
        MissionSaveRecord record;
        for (const MissionSpec& spec : missions) {
            record.missions.emplace_back();
            ScriptMissionSaveRecord& mission = record.missions.back();
            mission.id = spec.id;
            mission.primary = spec.primary;
            mission.status = spec.status;
            mission.xp = spec.xp;
            mission.text = "Objective " + std::to_string(spec.id);
        }
        // Missions and XP must be in place before EndScene::create, which works out the result
        // from them. Set afterwards, they would not reach the saved profile.
        MissionManager::sharedInstance()->applySaveData(record);
        battle->setXpTotal(battleXp);
        // Makes sure the profile exists before the hits restart, so that the recorded events
        // belong to the end scene and not to setting up.
        PlayerProfile::sharedInstance();
        hits.restart();
        end = EndScene::create(battle, surrendered);
        return end.get();
    }

    void show() {
        gannet::GNDirector::sharedDirector()->replaceScene(end.get());
        runFrames(1);
    }

    // rfind with position 0 can match only at the start of the event, so a prefix such as
    // "MAPS|MAPS_WON|" leaves the rest of the event open.
    bool reported(const std::string& prefix) const {
        const std::vector<std::string> events = hits.events();
        return std::any_of(events.begin(), events.end(),
                           [&](const std::string& event) { return event.rfind(prefix, 0) == 0; });
    }

    gannet::GNRetained<EndScene> end;
    kmtest::AnalyticsHits hits;
};

// No frame runs between finishBattle and the checks, so the profile must already hold the XP,
// gold, medal and unlocks. A win opens the next level of the same campaign; after level 2, the
// last one, it opens campaign 2 and its level 3 instead, or nothing without a follow-up.
TEST_F(EndSceneTest, TheResultIsSettledAndSavedBeforeTheFirstFrame) {
    struct Case {
        const char* name;
        int32_t followUp;
        int32_t levelId;
        bool surrendered;
        int32_t missionStatus;
        bool lost;
        bool levelResult;
        bool medal;
        int32_t campaignUnlocked;
        int32_t levelUnlocked;
        const char* mapEvent;
    };
    const Case cases[] = {
        {"surrender", 2, 1, true, 3, true, false, false, -1, -1, "MAPS|MAPS_SURRENDER|"},
        {"a failed primary mission", 2, 1, false, 2, true, false, false, -1, -1, "MAPS|MAPS_LOST|"},
        {"won: the next level", 2, 1, false, 3, false, true, true, -1, 2, "MAPS|MAPS_WON|"},
        {"won the last level: the follow-up campaign", 2, 2, false, 3, false, true, true, 2, 3, "MAPS|MAPS_WON|"},
        {"won the last level without follow-up", -1, 2, false, 3, false, true, true, -1, -1, "MAPS|MAPS_WON|"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        loadCampaigns(test.followUp);
        ASSERT_FALSE(LevelData::getLevelById(3)->isUnlockedFromStart());
        PlayerProfile* profile = PlayerProfile::sharedInstance();
        profile->setGold(1000);
        // Counted after setGold, so that a save made by the setup is not taken for the end scene's
        // own.
        const int32_t saves = profile->getSaveCount();
        ASSERT_NE(finishBattle(test.levelId, test.surrendered, {{1, true, test.missionStatus, 100}}, 20), nullptr);
        Player* local = battle->getLocalPlayer();
        ASSERT_NE(local, nullptr);

        EXPECT_EQ(end->isLost(), test.lost);
        EXPECT_GT(profile->getSaveCount(), saves);
        EXPECT_EQ(profile->getXp(), end->getResult().totalXp);
        EXPECT_EQ(profile->getGold(), end->getResult().savedGold());
        EXPECT_EQ(end->getResult().goldEarned, test.lost ? 0 : local->getMatchGold());
        EXPECT_EQ(profile->hasLevelResult(test.levelId), test.levelResult);
        EXPECT_EQ(profile->hasLevelMedal(test.levelId), test.medal);
        EXPECT_EQ(end->getUnlockedCampaignId(), test.campaignUnlocked);
        EXPECT_EQ(end->getUnlockedLevelId(), test.levelUnlocked);
        EXPECT_EQ(profile->isCampaignUnlocked(2), test.campaignUnlocked == 2);
        // When nothing is unlocked the id is -1, and the profile must then answer false for it.
        EXPECT_EQ(profile->isLevelUnlocked(test.levelUnlocked), test.levelUnlocked != -1);
        EXPECT_TRUE(reported(test.mapEvent));
        // The band is that of the gold the battle brought (0 or 400 on the 1000 before), not of the new total.
        const std::string map = "MAP_" + std::to_string(test.levelId);
        EXPECT_TRUE(reported("GOLD|EARNED_GOLD_" + map + "|0 - 499")) << end->getResult().savedGold();
        nextBattle();
        // Unlocks, medals and gold would otherwise carry over into the next row, where the locked
        // states are expected again.
        kmtest::purgeProfile();
    }
}

TEST_F(EndSceneTest, TheMenuReturnLandsOnTheCampaignsOfTheBattlesFaction) {
    struct Case {
        int32_t faction;
        int32_t page;
    };
    const Case cases[] = {{1, 2}, {2, 3}, {0, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.faction);
        loadCampaigns(2);
        ASSERT_NE(finishBattle(1, false, {{1, true, 3, 10}}, 0, test.faction), nullptr);
        EXPECT_EQ(end->getPageValue(), test.page);
        show();
        end->onMenuPressed(nullptr);
        // The button goes dead at once, so a second press cannot start another scene change while
        // the first is under way.
        EXPECT_FALSE(end->getLeftButton()->isEnabled());
        // The scene change takes time; the loading scene must be the running one within these 40
        // frames.
        runFrames(40);
        auto* loading = dynamic_cast<LoadingSceneMenu*>(gannet::GNDirector::sharedDirector()->getRunningScene());
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getTarget(), LoadingSceneMenu::kSinglePlayerLevels);
        EXPECT_EQ(loading->getFactionChoice(), test.page);
        EXPECT_EQ(loading->getCampaignId(), -1);
        EXPECT_EQ(loading->getLevelId(), 2) << "the level the win unlocked";
        end.reset();
        nextBattle();
    }
}

// No missions means no mission plates, so the kills plate is the only one shown. After 120 frames
// only skip can be pressed; by frame 180 the two side buttons have taken over.
TEST_F(EndSceneTest, WithOnlyTheKillsPlateTheButtonsSlideInAboutThreeSecondsAfterTheStart) {
    loadCampaigns(2);
    ASSERT_NE(finishBattle(1, false, {}), nullptr);
    show();
    runFrames(60 * 2);
    EXPECT_FALSE(end->isFinished());
    EXPECT_FALSE(end->getRightButton()->isEnabled());
    EXPECT_TRUE(end->getSkipButton()->isEnabled());
    runFrames(60);
    EXPECT_TRUE(end->isFinished());
    EXPECT_TRUE(end->getRightButton()->isEnabled());
    EXPECT_TRUE(end->getLeftButton()->isEnabled());
    EXPECT_FALSE(end->getSkipButton()->isEnabled());
    EXPECT_EQ(end->getShownPlates().size(), 1u);
    // The label may be visible only while there is still earned gold to show.
    EXPECT_FALSE(end->getEarnedLabel()->isVisible() && end->getGoldEarned() == 0);
}

// 950 profile XP plus 300 from the battle gives 1250, which passes a rank at 1000 and a star at
// 1200. XP and gold are sampled after every frame, and the length of a pause is read from how long
// a value stays the same.
TEST_F(EndSceneTest, ThePlateCountStopsAtEachStarAndGoesOnAfterItsPause) {
    loadCampaigns(2);
    PlayerProfile::sharedInstance()->raiseXp(950);
    ASSERT_NE(finishBattle(1, false, {}, 300), nullptr);
    ASSERT_EQ(end->getResult().totalXp, 1250);
    // The profile already holds the final gold at this point, so it is the value the display has
    // to reach.
    const int32_t savedGold = PlayerProfile::sharedInstance()->getGold();
    show();
    std::vector<int32_t> xp{end->getShownXp()};
    std::vector<int32_t> gold{end->getShownGold()};
    std::vector<bool> earnedShown;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        runFrames(1);
        xp.push_back(end->getShownXp());
        gold.push_back(end->getShownGold());
        earnedShown.push_back(end->getEarnedLabel()->isVisible());
        if (end->getGoldEarned() == 0) {
            EXPECT_FALSE(earnedShown.back()) << "frame " << frame;
        }
    }
    EXPECT_EQ(xp.back(), 1250);
    EXPECT_EQ(gold.back(), savedGold);
    const auto firstAt = [&xp](int32_t value) { return std::find(xp.begin(), xp.end(), value) - xp.begin(); };
    // Searches from the back and turns the distance into a forward index. If the count never
    // showed the value, the difference from firstAt comes out negative, so the pause check fails
    // instead of passing by chance.
    const auto lastAt = [&xp](int32_t value) {
        return xp.size() - 1 - (std::find(xp.rbegin(), xp.rend(), value) - xp.rbegin());
    };
    // A pause of 1.75 s is 105 frames; 103 to 108 are accepted, to allow for the frames in which
    // the count arrives and leaves.
    const long atRank = static_cast<long>(lastAt(1000)) - static_cast<long>(firstAt(1000));
    EXPECT_GE(atRank, static_cast<long>(1.75 * 60) - 2) << "the rank-up pause";
    EXPECT_LE(atRank, static_cast<long>(1.75 * 60) + 3);
    const long atStar = static_cast<long>(lastAt(1200)) - static_cast<long>(firstAt(1200));
    EXPECT_GE(atStar, static_cast<long>(1.3 * 60) - 2) << "the star pause";
    for (size_t i = 1; i < xp.size(); ++i) {
        const RankProgress before = RankProgress::fromXp(xp[i - 1]);
        // One frame may add at most 2 percent of the span between two stars, and at least 1. From
        // 1000 to the star at 1200 that is 200 * 2 / 100 = 4 XP. The limit comes from the XP
        // before the step, as a step can end on the next star.
        EXPECT_LE(xp[i] - xp[i - 1], std::max(1, (before.nextStarXp - before.starFloorXp) * 2 / 100)) << "frame " << i;
        EXPECT_LE(gold[i] - gold[i - 1], 50) << "frame " << i;
    }
}

// Skip is pressed 150 frames in, with one plate shown and others still waiting. XP, rank and star
// must jump to their final values and the waiting plates must go, while the plate already on
// screen stays fully opaque.
TEST_F(EndSceneTest, SkipLeavesTheFirstPushedPlateTheFinalInsigniaAndTheButtons) {
    loadCampaigns(2);
    PlayerProfile::sharedInstance()->raiseXp(950);
    ASSERT_NE(finishBattle(1, false, {{1, true, 3, 100}, {2, false, 3, 50}}, 300), nullptr);
    const EndResult& result = end->getResult();
    ASSERT_TRUE(result.allMissionsCompleted);
    show();
    runFrames(static_cast<int>(2.5 * 60));
    ASSERT_EQ(end->getShownPlates().size(), 1u);
    end->onSkipPressed(end->getSkipButton());
    EXPECT_FALSE(end->getSkipButton()->isEnabled());
    runFrames(20);
    EXPECT_EQ(end->getShownXp(), result.totalXp);
    EXPECT_EQ(end->getPendingXp(), 0);
    EXPECT_EQ(end->getPendingPlateCount(), 0u);
    // Asserted rather than expected, because the next lines index the first plate.
    ASSERT_EQ(end->getShownPlates().size(), 1u);
    EXPECT_EQ(end->getShownPlates()[0]->getValue(), result.medalReward) << "the all-missions plate stays";
    EXPECT_EQ(end->getShownPlates()[0]->getOpacity(), 255);
    EXPECT_EQ(end->getShownRank().rank, getRankForXp(result.totalXp));
    EXPECT_EQ(end->getShownRank().star, getRankStarsForXp(result.totalXp));
    EXPECT_TRUE(end->isFinished());
    EXPECT_TRUE(end->getRightButton()->isEnabled());
    // Gold is not required to be final right after the skip; it gets five more seconds to count up
    // to the saved total.
    runFrames(60 * 5);
    EXPECT_EQ(end->getShownGold(), result.savedGold());
    EXPECT_EQ(end->getGoldEarned(), 0);
    EXPECT_FALSE(end->getEarnedLabel()->isVisible());
}

} // namespace
