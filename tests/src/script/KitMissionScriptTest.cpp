#include "src/script/ScriptManager.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSprite.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "src/hud/GlobalHud.h"
#include "src/level/LevelData.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/menus/SpriteSheets.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/util/PauseCounters.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace kestrelmoor;

namespace {

class KitMissionScriptTest : public kmtest::BattleFixture {};

// The kit's scripts of the campaign levels, on a battle of the test types that names them as the kit's
// level does.
TEST_F(KitMissionScriptTest, ALevelsScriptKeepsItsStateAcrossTwoTurns) {
    for (const int32_t levelId : {101, 102}) {
        SCOPED_TRACE(levelId);
        nextBattle();
        const std::string script = "level" + std::to_string(levelId) + ".lua";
        for (const std::string& file : {script, std::string("common.lua"), std::string("strait.lua")}) {
            std::filesystem::copy_file(std::string(KM_RESOURCE_KIT_DIR) + "/lua/" + file,
                                       folders->resourcePath("lua/" + file),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        kmtest::BattleLevel level;
        level.id = levelId;
        level.extra = R"("scriptName": ")" + script + R"(", "triggers": [{"type": 6, "callbackName": "startMission"},
          {"type": 4, "callbackName": "onTurnStart", "params": [-1, -1, -1, -1, -1, -1]}], )";
        loadBattleLevels({level});
        kmtest::LogCapture log;
        ASSERT_NE(newBattle(levelId, setupOf(GameSetup::kLocalMultiplayer)), nullptr);
        runBattle();
        endTurn();
        endTurn();
        EXPECT_EQ(evalScript("return mission.started"), "true");
        EXPECT_EQ(evalScript("return mission.turnStarts"), "3") << "the first turn and two more";
        EXPECT_EQ(evalScript("return mission.lastPlayer"), std::to_string(activePlayer()->getPlayerId()));
        EXPECT_EQ(evalScript("return mission.squads.air"), levelId == 101 ? "12" : "2");
        const std::string lines = log.take();
        for (const char* failure : {"Error executing function", "Lua Error on resuming thread", "[LUA ERROR]"}) {
            EXPECT_EQ(lines.find(failure), std::string::npos) << lines;
        }
    }
}

// The kit's level 101 with its own script, sheets and tables, in frames of a tenth of a second.
class KitLevelOpeningTest : public kmtest::BattleFixture {
protected:
    static constexpr double kFrameSeconds = 0.1;

    void startKitBattle() {
        startDirector(kFrameSeconds);
        gannet::GNFileUtils::purgeFileUtils();
        gannet::gnSetResourceRootPath(KM_RESOURCE_KIT_DIR);
        gannet::GNSpriteFrameCache::purgeSharedSpriteFrameCache();
        for (const SpriteSheetGroup& group : {getBattleSpriteSheets(0), getGlobalHudSpriteSheets()}) {
            for (const SpriteSheetEntry& sheet : group) {
                ASSERT_TRUE(loadSpriteSheetEntry(sheet)) << sheet.name;
            }
        }
        LevelData::resetAllTablesForTesting();
        LevelData::loadTileFile();
        LevelData::loadUnitFile();
        LevelData::loadLevelFile();
        ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
        runBattle();
        ASSERT_NE(ScriptManager::sharedInstance(), nullptr);
    }
};

// The opening visits the JP town under its subtitle in cut-scene mode and comes back exactly to the
// battle's first view, which is not centred on a tile (the map's edge clamps it); skipped half-way it ends
// there as well (skipped over the town). Then the finger points at the US tank and input is free.
TEST_F(KitLevelOpeningTest, TheOpeningVisitsTheEnemyTownAndEndsWhereTheBattleBegan) {
    for (const bool skipped : {false, true}) {
        SCOPED_TRACE(skipped ? "skipped" : "played");
        nextBattle();
        auto log = std::make_unique<kmtest::LogCapture>();
        startKitBattle();
        // The first turn's view is in place once its start has been handled.
        runFrames(2);
        Context* context = getGameContext();
        ASSERT_EQ(context->getInt("cutscene.mode"), 0);
        HexMap* map = battle->getHexMap();
        const gannet::GNPoint start = map->getPosition();
        const float startScale = map->getScale();
        const HexTile* startCentre = map->getTileAtScreenCentre();
        ASSERT_NE(startCentre, nullptr);
        EXPECT_FALSE(startCentre->getMapPositionX() == 1 && startCentre->getMapPositionY() == 8)
            << "the view at the edge is not centred on the start tile";

        bool cutscene = false;
        bool sawTown = false;
        bool sawSubtitle = false;
        bool skippedOnce = false;
        int frames = 0;
        for (; frames < 80 && !(cutscene && context->getInt("cutscene.mode") == 0); ++frames) {
            runFrames(1);
            cutscene = cutscene || context->getInt("cutscene.mode") == 1;
            const HexTile* centre = map->getTileAtScreenCentre();
            sawTown = sawTown || (centre && centre->getMapPositionX() == 12 && centre->getMapPositionY() == 7);
            sawSubtitle = sawSubtitle || GameScene::getGlobalHud()->getSubtitle() != nullptr;
            if (skipped && sawTown && !skippedOnce) {
                skippedOnce = true;
                ScriptManager::sharedInstance()->fastForward();
            }
        }
        const std::string lines = log->take();
        log.reset();
        for (const char* failure : {"Error executing function", "Lua Error on resuming thread"}) {
            EXPECT_EQ(lines.find(failure), std::string::npos) << lines;
        }
        EXPECT_TRUE(cutscene);
        EXPECT_EQ(context->getInt("cutscene.mode"), 0) << "the opening lasts under 8 s";
        EXPECT_TRUE(sawTown);
        EXPECT_TRUE(sawSubtitle);
        EXPECT_FLOAT_EQ(map->getScale(), startScale);
        EXPECT_NEAR(map->getPositionX(), start.x, 0.01f);
        EXPECT_NEAR(map->getPositionY(), start.y, 0.01f);
        // A few frames on nothing moves it any more.
        runFrames(10);
        EXPECT_NEAR(map->getPositionX(), start.x, 0.01f);
        EXPECT_NEAR(map->getPositionY(), start.y, 0.01f);
        EXPECT_FALSE(isInputBlocked());
        gannet::GNSprite* finger = ScriptManager::sharedInstance()->getFinger();
        EXPECT_TRUE(finger && finger->isVisible()) << "the finger shows the tank";
    }
}

} // namespace
