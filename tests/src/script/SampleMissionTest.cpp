// The kit's level 101 played through with its mission script: the test plays the US side, the computer
// the JP side under the script's orders, until the script ends the battle.
#include "src/script/ScriptManager.h"

#include "gannet/platform/GNFileFolders.h"
#include "gannet/sprite_nodes/GNSpriteFrameCache.h"
#include "gannet/support/GNFileUtils.h"
#include "service/util/Random.h"
#include "src/app/SpriteSheets.h"
#include "src/combat/AttackHandlerComponent.h"
#include "src/combat/CombatRules.h"
#include "src/level/LevelData.h"
#include "src/map/HexGrid.h"
#include "src/scenes/GameQueries.h"
#include "src/object/Context.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/Player.h"
#include "src/players/TurnHandler.h"
#include "src/script/MissionManager.h"
#include "src/script/ScriptMission.h"
#include "src/sprite/CosmeticRandom.h"
#include "src/units/Unit.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

constexpr int32_t kRounds = 60;
constexpr double kFrameSeconds = 0.1;
// Frames a script task of the test may take before it is finished at once: 20 s.
constexpr int kTaskFrames = 200;

class SampleMissionTest : public kmtest::BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Long frames: a whole battle is played.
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

    // Each US unit goes for the nearest JP unit it can damage: it moves next to it unless it can already
    // fire, then fires when it can.
    void playUsTurn(Player* us, Player* jp) {
        ScriptManager* script = ScriptManager::sharedInstance();
        for (Unit* unit : unitsOf(us)) {
            const int32_t id = unit->getId();
            Unit* target = nullptr;
            int best = 0;
            for (Unit* enemy : unitsOf(jp)) {
                if (!canDamageUnit(unit, enemy, nullptr)) {
                    continue;
                }
                const int steps = getHexDistance(unit->getColumn(), unit->getRow(), enemy->getColumn(), enemy->getRow());
                if (!target || steps < best) {
                    target = enemy;
                    best = steps;
                }
            }
            if (!target) {
                continue;
            }
            const int32_t targetId = target->getId();
            if (!canAttackUnit(unit, target, true, true, nullptr)) {
                script->moveUnit(id, target->getColumn(), target->getRow(), {});
                finishTask("moveUnit_" + std::to_string(id));
            }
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

    // Plays the battle to its end; false when it has not ended within the rounds.
    bool playToTheEnd(const kmtest::MessageLog& ends) {
        Player* us = nullptr;
        Player* jp = nullptr;
        for (uint32_t i = 0; i < battle->getPlayers()->count(); ++i) {
            auto* player = static_cast<Player*>(battle->getPlayers()->objectAtIndex(i));
            (player->isComputer() ? jp : us) = player;
        }
        for (int round = 0; round < kRounds && ends.entries.empty(); ++round) {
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
};

// Off until the US side's play reaches every JP unit: as it stands the last two (the fighter and the
// destroyer of squad 2) stay out of reach and the battle does not end within the rounds.
TEST_F(SampleMissionTest, DISABLED_SampleMissionRunsToEnd) {
    kmtest::LogCapture log;
    kmtest::MessageLog ends({kBattleOverEvent}, -1000);
    ASSERT_NE(newBattle(101, setupOf(GameSetup::kSinglePlayer)), nullptr);
    runBattle();
    ASSERT_NE(ScriptManager::sharedInstance(), nullptr);
    // The opening: under 8 s of frames.
    Context* context = getGameContext();
    runFrames(80);
    EXPECT_EQ(context->getInt("cutscene.mode"), 0) << "the opening is over";

    ASSERT_TRUE(playToTheEnd(ends)) << "no end within " << kRounds << " rounds";
    MissionManager* missions = MissionManager::sharedInstance();
    const bool usLeft = !static_cast<Player*>(battle->getPlayers()->objectAtIndex(0))->noUnitsLeft();
    const int32_t expected = usLeft ? ScriptMission::kCompleted : ScriptMission::kFailed;
    EXPECT_EQ(missions->getMission(1)->getStatus(), expected);
    if (usLeft) {
        EXPECT_EQ(missions->getMission(1)->getProgress(), 6);
    }
    const std::string lines = log.take();
    for (const char* failure : {"Error executing function", "Lua Error on resuming thread"}) {
        EXPECT_EQ(lines.find(failure), std::string::npos) << failure;
    }
}

} // namespace
