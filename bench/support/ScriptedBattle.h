/*
 * Sets up a battle scene in a fixed order: map frames, a folder holding the script, the file
 * roots, the level description, then the scene that depends on them. The result sits in a
 * function-local static, and its battle pointer doubles as the flag that setup has run. Failed
 * checks end the program with status 1.
 */
#pragma once

// A battle of two tanks (ids 1 and 2) on a level that names the script "bench.lua", in temporary resource
// and writable folders removed at exit; made once per program, with the script of the first call.

#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptManager.h"
#include "src/units/Unit.h"

#include "tests/support/BattleLevels.h"

#include "MapFrames.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace kmbench {

struct ScriptedBattle {
    kestrelmoor::GameScene* battle = nullptr;
    // Borrowed: only the battle is retained here.
    kestrelmoor::Unit* tank = nullptr;
};

inline ScriptedBattle& scriptedBattle(const std::string& script) {
    static ScriptedBattle kept;
    if (kept.battle) {
        return kept;
    }
    preparePlaceholderMapFrames();
    // Static so that the captureless exit handler can name it; mkdtemp overwrites the six X's in
    // place.
    static std::string folder = (std::filesystem::temp_directory_path() / "km-bench-XXXXXX").string();
    if (!mkdtemp(&folder[0])) {
        std::fprintf(stderr, "no temporary folder\n");
        std::exit(1);
    }
    std::atexit([] { std::filesystem::remove_all(folder); });
    std::filesystem::create_directories(folder + "/lua");
    // The temporary stream closes at the end of this statement, so the script is flushed before
    // the scene is created.
    std::ofstream(folder + "/lua/bench.lua") << script;
    gannet::gnSetResourceRootPath(folder);
    gannet::gnSetWritableRootPath(folder);
    gannet::GNFileUtils::purgeFileUtils();
    kmtest::BattleLevel level;
    level.extra = R"("scriptName": "bench.lua", )";
    level.units = R"([{"column": 2, "row": 2, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
                      {"column": 5, "row": 3, "templateId": "tank", "ownerIndex": 1, "unitId": 2, "placementValue": -1}])";
    loadLevelDescriptionOrExit(kmtest::battleLevelsDescription({level}));
    kestrelmoor::GameSetup setup;
    setup.gameMode = kestrelmoor::GameSetup::kLocalMultiplayer;
    setup.faction = 1;
    kept.battle = kestrelmoor::GameScene::create(1, setup, nullptr, false);
    kept.battle->retain();
    // Id 1 is the unit placed at column 2, row 2 for owner 0 above.
    kept.tank = kestrelmoor::Unit::getUnitById(1);
    if (!kestrelmoor::ScriptManager::sharedInstance() || !kept.tank) {
        std::fprintf(stderr, "no scripted battle\n");
        std::exit(1);
    }
    return kept;
}

} // namespace kmbench
