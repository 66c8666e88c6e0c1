#pragma once

// A single-player battle whose level names a mission script, for the tests of the script manager's
// operations and of the script API: a 12 x 10 grass map, a US tank (id 1) at (1, 1), JP tanks (ids 2 and
// 3, squads 1 and 2) at (10, 8) and (9, 8), the US side human and JP the computer. The script has the API
// (it requires a module first) and a log: log(text) appends, said() reads everything so far.

#include "gannet/base/GNArray.h"
#include "src/players/Player.h"
#include "src/script/ScriptManager.h"
#include "support/BattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kmtest {

class ScriptedBattleFixture : public BattleFixture {
protected:
    static constexpr const char* kScriptPrelude = R"(
require "lua.module"
said_list = {}
function log(text) said_list[#said_list + 1] = tostring(text) end
function said() return table.concat(said_list, "|") end
)";

    // The script is the prelude and the code; the battle has begun when this returns.
    void startScriptedBattle(const std::string& code = "", int32_t gameMode = kestrelmoor::GameSetup::kSinglePlayer) {
        nextBattle();
        BattleLevel level;
        level.rows = std::vector<std::string>(10, "0 0 0 0 0 0 0 0 0 0 0 0");
        level.units = R"([
          {"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
          {"column": 9, "row": 8, "templateId": "tank", "ownerIndex": 1, "unitId": 3, "placementValue": -1, "squadId": 2},
          {"column": 10, "row": 8, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1, "squadId": 1}])";
        level.extra = R"("scriptName": "state.lua", )";
        loadBattleLevels({level});
        writeMissionScript("module.lua", "return {}\n");
        writeMissionScript("state.lua", std::string(kScriptPrelude) + code);
        ASSERT_NE(newBattle(1, setupOf(gameMode)), nullptr);
        runBattle();
        ASSERT_NE(script(), nullptr);
    }

    static kestrelmoor::ScriptManager* script() { return kestrelmoor::ScriptManager::sharedInstance(); }
    kestrelmoor::Player* player(uint32_t index) const {
        return static_cast<kestrelmoor::Player*>(battle->getPlayers()->objectAtIndex(index));
    }
    static std::string said() { return evalScript("return said()"); }
};

} // namespace kmtest
