// The kit's level 101 played through with its mission script: the test plays the US side, the computer
// the JP side under the script's orders, until the script ends the battle.
#include "src/script/ScriptManager.h"

#include "gannet/base/GNDirector.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/l10n/Language.h"
#include "service/util/Random.h"
#include "src/combat/AbstractAttack.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatRules.h"
#include "src/hud/GlobalHud.h"
#include "src/hud/Subtitle.h"
#include "src/level/LevelData.h"
#include "src/map/HexMap.h"
#include "src/map/UnitPathSearch.h"
#include "src/menus/CampaignBox.h"
#include "src/menus/EndScene.h"
#include "src/menus/LevelSelectionSceneSP.h"
#include "src/menus/LoadingSceneMenu.h"
#include "src/menus/SharedData.h"
#include "src/menus/SpriteSheets.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/profile/PlayerProfile.h"
#include "src/rules/HexGrid.h"
#include "src/scenes/TurnHandler.h"
#include "src/hud/MissionManager.h"
#include "src/hud/ScriptMission.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/units/GameQueries.h"
#include "src/units/SupplyComponent.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

constexpr int32_t kRounds = 60;
constexpr double kFrameSeconds = 0.1;
// Frames a script task of the test may take before it is finished at once: 20 s.
constexpr int kTaskFrames = 200;

// How a run of the mission goes beside the test's play.
enum class Play { kPlain, kSkippingCutscenes, kSavedAfterTheFirstRound };

// What a run of the mission ends with.
struct Outcome {
    bool usWon = false;
    std::vector<int32_t> statuses;
    int32_t progress = -1;
    // JP land units destroyed.
    int32_t landLost = 0;
    bool operator==(const Outcome& other) const {
        return usWon == other.usWon && statuses == other.statuses && progress == other.progress;
    }
};

class SampleMissionTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        loadKit();
        moorshare::ArmyData army;
        army.firstFactionShortName = "US";
        army.secondFactionShortName = "JP";
        moorshare::SharedData::sharedInstance()->setArmyData(army);
    }

    void TearDown() override {
        BattleFixture::TearDown();
        moorshare::SharedData::purgeSharedInstance();
    }

    // Long frames (a whole battle is played) on a fresh director, the kit's sheets and tables, fixed seeds.
    void loadKit() {
        startDirector(kFrameSeconds);
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        mvutil::setRandomSeed(cosmeticRandom(), 1);
        for (const SpriteSheetEntry& sheet : getBattleSpriteSheets(0)) {
            ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
        }
        for (const SpriteSheetEntry& sheet : getGlobalHudSpriteSheets()) {
            ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
        }
        LevelData::resetAllTablesForTesting();
        LevelData::loadTileFile();
        LevelData::loadUnitFile();
        LevelData::loadLevelFile();
        setRandomSeed(7);
    }

    static std::vector<Unit*> unitsOf(const Player* player) {
        std::vector<Unit*> units;
        for (Unit* unit : player->getUnits()) {
            if (unit && unit->getHealth() > 0 && !unit->getTransporter()) {
                units.push_back(unit);
            }
        }
        return units;
    }

    // Runs frames until the script has no task of the name, finishing it at once when it takes too long.
    void finishTask(const std::string& name) {
        ScriptManager* script = ScriptManager::sharedInstance();
        for (int frame = 0; frame < kTaskFrames && script->hasTask(name); ++frame) {
            runFrames(1);
        }
        if (script->hasTask(name)) {
            script->fastForward();
        }
        runFrames(2);
    }

    // Whether a living unit other than the one given stands on the tile.
    static bool isTaken(int32_t column, int32_t row, const Unit* except) {
        for (const auto& [unitId, unit] : Unit::getUnitRegistry()) {
            if (unit && unit != except && unit->getHealth() > 0 && unit->getTile() && !unit->getTransporter() &&
                unit->getColumn() == column && unit->getRow() == row) {
                return true;
            }
        }
        return false;
    }

    // The unit may end a move on the tile: its own, or a free one it has a way to.
    static bool canStandOn(const Unit* unit, int32_t column, int32_t row) {
        if (column == unit->getColumn() && row == unit->getRow()) {
            return true;
        }
        return !isTaken(column, row, unit) &&
               findPath(unit, unit->getColumn(), unit->getRow(), column, row, true, INT_MAX / 2, false, true,
                        nullptr, 0).result == kPathFound;
    }

    // The tile nearest to the unit on which it may stand and from which its attack reaches the target; false
    // without one. Heading for the target's own tile would leave an aircraft above it, too close to fire.
    static bool firingTile(const Unit* unit, const Unit* target, int32_t* column, int32_t* row) {
        const AttackHandlerComponent* attacks = unit->getAttackHandler();
        const AbstractAttack* attack = attacks ? attacks->getAttackForTarget(target, -1) : nullptr;
        const HexMap* map = HexMap::currentMap;
        int best = -1;
        for (int32_t c = 0; attack && map && c < map->getWidth(); ++c) {
            for (int32_t r = 0; r < map->getHeight(); ++r) {
                const int reach = getHexDistance(c, r, target->getColumn(), target->getRow());
                const int away = getHexDistance(unit->getColumn(), unit->getRow(), c, r);
                if (reach >= attack->getMinRange() && reach <= attack->getMaxRange() && (best < 0 || away < best) &&
                    canStandOn(unit, c, r)) {
                    best = away;
                    *column = c;
                    *row = r;
                }
            }
        }
        return best >= 0;
    }

    // Moves the unit to the tile unless it stands there.
    void moveTo(const Unit* unit, int32_t column, int32_t row) {
        if (column != unit->getColumn() || row != unit->getRow()) {
            const int32_t id = unit->getId();
            ScriptManager::sharedInstance()->moveUnit(id, column, row, {});
            finishTask("moveUnit_" + std::to_string(id));
        }
    }

    // A unit out of ammunition meets a supplier of its side on two neighbouring tiles (the one nearest to the
    // unit that both can reach) and is supplied: the side's ammunition would run out long before the enemy's
    // units do.
    void resupply(Unit* unit, const std::vector<Unit*>& side) {
        const HexMap* map = HexMap::currentMap;
        const AttackHandlerComponent* attacks = unit->getAttackHandler();
        if (!map || !attacks || attacks->getAmmo() > 0) {
            return;
        }
        for (Unit* supplier : side) {
            const SupplyComponent* supply = supplier->getSupplyComponent();
            if (!supply || supply->getSupplyLoad() < 1 || !supply->canSupply(unit)) {
                continue;
            }
            int best = -1;
            int32_t places[4] = {};
            for (int32_t c = 0; c < map->getWidth(); ++c) {
                for (int32_t r = 0; r < map->getHeight(); ++r) {
                    const int away = getHexDistance(unit->getColumn(), unit->getRow(), c, r);
                    if ((best >= 0 && away >= best) || !canStandOn(unit, c, r)) {
                        continue;
                    }
                    for (int32_t c2 = std::max(c - 2, 0); c2 <= std::min(c + 2, map->getWidth() - 1); ++c2) {
                        for (int32_t r2 = std::max(r - 1, 0); r2 <= std::min(r + 1, map->getHeight() - 1); ++r2) {
                            if (getHexDistance(c, r, c2, r2) == 1 && !(best >= 0 && away >= best) &&
                                canStandOn(supplier, c2, r2)) {
                                best = away;
                                places[0] = c;
                                places[1] = r;
                                places[2] = c2;
                                places[3] = r2;
                            }
                        }
                    }
                }
            }
            if (best >= 0) {
                moveTo(unit, places[0], places[1]);
                moveTo(supplier, places[2], places[3]);
                ScriptManager::sharedInstance()->supplyUnit(supplier->getId(), unit->getId(), {});
                finishTask("supplyUnit_" + std::to_string(supplier->getId()) + "_" + std::to_string(unit->getId()));
                return;
            }
        }
    }

    // The attacker deals the target at least the damage the target could deal it back.
    static bool isWorthAttacking(const Unit* attacker, const Unit* target) {
        if (!canDamageUnit(attacker, target, nullptr)) {
            return false;
        }
        const int32_t back = canDamageUnit(target, attacker, nullptr) ? calculateDamage(target, attacker, false, false) : 0;
        return calculateDamage(attacker, target, false, false) >= back;
    }

    // Each US unit goes for the nearest JP unit it can damage and reach: it moves to a tile from which it
    // can fire unless it stands on one, then fires when it can.
    void playUsTurn(Player* us, Player* jp) {
        ScriptManager* script = ScriptManager::sharedInstance();
        for (Unit* unit : unitsOf(us)) {
            const int32_t id = unit->getId();
            resupply(unit, unitsOf(us));
            if (!Unit::getUnitById(id)) {
                continue;
            }
            Unit* target = nullptr;
            int best = 0;
            int32_t column = -1;
            int32_t row = -1;
            for (Unit* enemy : unitsOf(jp)) {
                const int steps = getHexDistance(unit->getColumn(), unit->getRow(), enemy->getColumn(), enemy->getRow());
                int32_t c = -1;
                int32_t r = -1;
                if ((!target || steps < best) && isWorthAttacking(unit, enemy) && firingTile(unit, enemy, &c, &r)) {
                    target = enemy;
                    best = steps;
                    column = c;
                    row = r;
                }
            }
            if (!target) {
                continue;
            }
            const int32_t targetId = target->getId();
            moveTo(unit, column, row);
            Unit* attacker = Unit::getUnitById(id);
            target = Unit::getUnitById(targetId);
            if (attacker && target && attacker->getAttackHandler() && attacker->getAttackHandler()->getAttacksLeft() > 0 && canAttackUnit(attacker, target, true, true, nullptr)) {
                script->attackUnit(id, targetId, {});
                finishTask("attackUnit_" + std::to_string(id) + "_" + std::to_string(targetId));
            }
            if (getGameContext()->getInt("game.state") != 1) {
                return;
            }
        }
    }

    // Frames in which every cutscene is skipped when the play says so.
    void runFramesOf(Play play, int count) {
        for (int frame = 0; frame < count; ++frame) {
            ScriptManager* script = ScriptManager::sharedInstance();
            if (play == Play::kSkippingCutscenes && script && getGameContext()->getInt("cutscene.mode") != 0) {
                script->fastForward();
            }
            runFrames(1);
        }
    }

    // Level 101 from its start, with its opening, to the script's end of the battle (message 35, in ends);
    // false when the battle has not ended within the rounds.
    bool playMission(Play play, const kmtest::MessageLog& ends) {
        if (!newBattle(101, setupOf(GameSetup::kSinglePlayer))) {
            return false;
        }
        runBattle();
        // The opening: under 8 s of frames.
        runFramesOf(play, 80);
        EXPECT_EQ(getGameContext()->getInt("cutscene.mode"), 0) << "the opening is over";
        for (int round = 0; round < kRounds && ends.entries.empty(); ++round) {
            if (play == Play::kSavedAfterTheFirstRound && round == 1) {
                battle->saveGame();
                endBattle();
                loadKit();
                if (!restoredBattle(101)) {
                    ADD_FAILURE() << "the saved battle is not restored";
                    return false;
                }
                runBattle();
            }
            Player* us = nullptr;
            Player* jp = nullptr;
            for (uint32_t i = 0; i < battle->getPlayers()->count(); ++i) {
                auto* player = static_cast<Player*>(battle->getPlayers()->objectAtIndex(i));
                (player->isComputer() ? jp : us) = player;
            }
            runFramesOf(play, 1);
            if (activePlayer() == us) {
                playUsTurn(us, jp);
            }
            if (ends.entries.empty()) {
                endTurn();
            }
            if (activePlayer() == jp && ends.entries.empty()) {
                endTurn();
            }
        }
        return !ends.entries.empty();
    }

    Outcome outcome() const {
        Outcome result;
        result.usWon = ScriptManager::sharedInstance()->getValue("winner") == 0;
        for (const int32_t id : {7, 8, 9, 10}) {
            const Unit* unit = Unit::getUnitById(id);
            result.landLost += !unit || unit->getHealth() <= 0;
        }
        MissionManager* missions = MissionManager::sharedInstance();
        for (int32_t id = 1; id <= 3; ++id) {
            const ScriptMission* mission = missions->getMission(id);
            result.statuses.push_back(mission ? mission->getStatus() : -1);
        }
        const ScriptMission* destroy = missions->getMission(1);
        result.progress = destroy ? destroy->getProgress() : -1;
        return result;
    }

    static gannet::GNScene* runningScene() { return gannet::GNDirector::sharedDirector()->getRunningScene(); }

    // The end scene once it has taken over from the battle; null when it does not within 10 s.
    EndScene* endSceneShown() {
        for (int frame = 0; frame < 100 && !dynamic_cast<EndScene*>(runningScene()); ++frame) {
            runFrames(1);
        }
        return dynamic_cast<EndScene*>(runningScene());
    }
};

TEST_F(SampleMissionTest, SampleMissionRunsToEnd) {
    const struct {
        const char* name;
        Play play;
    } cases[] = {
        {"played", Play::kPlain},
        {"every cutscene skipped", Play::kSkippingCutscenes},
        {"saved after the first round and restored", Play::kSavedAfterTheFirstRound},
    };
    Outcome first;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        if (test.play != Play::kPlain) {
            nextBattle();
            loadKit();
        }
        kmtest::LogCapture log;
        kmtest::MessageLog ends({kBattleOverEvent}, -1000);
        ASSERT_TRUE(playMission(test.play, ends)) << "no end within " << kRounds << " rounds";
        ASSERT_NE(ScriptManager::sharedInstance(), nullptr);
        const Outcome ended = outcome();
        // Every mission is a primary one, decided by the side that won; the progress counts the JP land
        // units destroyed.
        const int32_t primary = ended.usWon ? ScriptMission::kCompleted : ScriptMission::kFailed;
        for (const int32_t status : ended.statuses) {
            EXPECT_EQ(status, primary);
        }
        EXPECT_EQ(ended.progress, ended.landLost);
        const std::string lines = log.take();
        for (const char* failure : {"Error executing function", "Lua Error on resuming thread"}) {
            EXPECT_EQ(lines.find(failure), std::string::npos) << failure;
        }
        EXPECT_NE(endSceneShown(), nullptr);
        if (test.play == Play::kPlain) {
            first = ended;
        } else {
            EXPECT_TRUE(ended == first) << "the run ends as the plain one";
        }
    }
}

// A JP land unit in the US town loses the battle with a word: the missions are decided at once, the subtitle
// says what happened, and the battle ends once it has been read. The entry reaches the script as the
// engine's tile trigger calls it.
TEST_F(SampleMissionTest, TheFallenTownIsSaidBeforeTheLostBattleEnds) {
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    runFramesOf(Play::kSkippingCutscenes, 80);
    kmtest::LogCapture log;
    kmtest::MessageLog ends({kBattleOverEvent}, -1000);
    constexpr int32_t kJpInfantry = 7;
    gannet::GNLuaEngine* engine = ScriptManager::sharedInstance()->getEngine();
    for (const int32_t value : {1, 7, 1, -1, kJpInfantry}) {
        engine->pushIntParameter(value);
    }
    ASSERT_TRUE(engine->executeFunctionInThread("onTownEntered"));
    runFrames(1);
    EXPECT_EQ(ScriptManager::sharedInstance()->getValue("winner"), 1);
    EXPECT_EQ(MissionManager::sharedInstance()->getMission(2)->getStatus(), ScriptMission::kFailed);
    EXPECT_TRUE(ends.entries.empty()) << "not before the subtitle is read";
    const Subtitle* said = GameScene::getGlobalHud()->getSubtitle();
    ASSERT_NE(said, nullptr);
    EXPECT_TRUE(said->isVisible());
    EXPECT_EQ(said->getText(), mvutil::Language::getString("T_SUBTITLE_TOWN_LOST"));
    // Its reading time, a few seconds.
    for (int frame = 0; frame < 150 && ends.entries.empty(); ++frame) {
        runFrames(1);
    }
    ASSERT_EQ(ends.entries.size(), 1u);
    EndScene* end = endSceneShown();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->isLost());
    EXPECT_EQ(log.take().find("Error executing function"), std::string::npos);
}

// The won battle goes on as the player would: the end scene, its skip, its menu button, the menus' loading
// scene and the single-player selection showing the battle's campaign.
TEST_F(SampleMissionTest, TheWonMissionsEndSceneLeadsThroughTheMenusLoadingSceneToItsCampaign) {
    kmtest::MessageLog ends({kBattleOverEvent}, -1000);
    ASSERT_TRUE(playMission(Play::kPlain, ends));
    ASSERT_TRUE(outcome().usWon) << "the seed's battle is won";
    gannet::GNRetained<EndScene> end(endSceneShown());
    ASSERT_NE(end.get(), nullptr);
    EXPECT_FALSE(end->isLost());
    EXPECT_EQ(end->getLevelId(), 101);
    EXPECT_EQ(end->getUnlockedLevelId(), 102);
    EXPECT_TRUE(PlayerProfile::sharedInstance()->hasLevelResult(101));
    // Battle and menus go; nothing of the battle may be reached from here on.
    battle.reset();

    runFrames(10);
    EXPECT_FALSE(end->isFinished());
    end->onSkipPressed(nullptr);
    runFrames(5);
    EXPECT_TRUE(end->isFinished());
    end->onMenuPressed(nullptr);
    gannet::GNRetained<LoadingSceneMenu> loading;
    for (int frame = 0; frame < 100 && !loading; ++frame) {
        runFrames(1);
        loading = dynamic_cast<LoadingSceneMenu*>(runningScene());
    }
    ASSERT_NE(loading.get(), nullptr);
    EXPECT_EQ(loading->getTarget(), LoadingSceneMenu::kSinglePlayerLevels);
    EXPECT_EQ(loading->getFactionChoice(), LevelSelectionSceneSP::kChoiceFirstFaction);
    EXPECT_EQ(loading->getLevelId(), 102) << "the level the win unlocked";
    end.reset();

    LevelSelectionSceneSP* selection = nullptr;
    for (int frame = 0; frame < 200 && !selection; ++frame) {
        runFrames(1);
        selection = dynamic_cast<LevelSelectionSceneSP*>(runningScene());
    }
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getFactionChoice(), LevelSelectionSceneSP::kChoiceFirstFaction);
    runFrames(20);
    ASSERT_NE(selection->getSelector(), nullptr);
    CampaignBox* plate = selection->getSelector()->getCurrentPlate();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->getCampaignId(), 1);
}

} // namespace
