#include "src/script/ScriptManager.h"

#include "src/players/Player.h"
#include "support/BattleFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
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
        for (const std::string& file : {script, std::string("common.lua")}) {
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
        EXPECT_EQ(evalScript("return mission.squads.seaAndAir"), "2");
        const std::string lines = log.take();
        for (const char* failure : {"Error executing function", "Lua Error on resuming thread", "[LUA ERROR]"}) {
            EXPECT_EQ(lines.find(failure), std::string::npos) << lines;
        }
    }
}

} // namespace
