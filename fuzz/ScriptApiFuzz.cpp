// The mission script API driven by arbitrary bytes in a small scripted battle (6 x 4 tiles: a US tank and
// a loaded transporter, JP tanks in two squads, a neutral ship, a mine). The first byte picks what the rest is:
// - even: a list of calls, four bytes each: one of the functions the script API registered on ScriptManager,
//   Unit, HexTile and OrderMessageData, called on the class table, with a dot instead of a colon, or on a
//   live unit, a destroyed one, a tile or an order, with up to three arguments from a pool (small and
//   huge numbers, NaN, the infinities, strings, tables, booleans, nil, live and destroyed units), each in a
//   coroutine of its own so that waits and launches yield, with frames between the calls;
// - odd: Lua source run in the battle's script state, under an instruction and a memory budget.
// Then the battle runs on for a while and goes. Whatever the bytes, only Lua errors come of it: no crash,
// no leak, no undefined behaviour, and no script function reaches a freed object.
// Each input gets a fresh battle, so that a finding replays alone: building one is most of an input's time
// (units and tiles the most), hence the smallest battle that still has every kind of unit the API treats
// apart.
#include "FuzzSupport.h"
#include "GLFuzzSupport.h"

#include "gannet/base/GNDirector.h"
#include "gannet/base/GNScheduler.h"
#include "gannet/platform/GNEGLView.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/script_support/lua/GNLuaEngine.h"
#include "gannet/support/GNFileUtils.h"
#include "src/app/GameLayerReset.h"
#include "src/object/GameEventDispatcher.h"
#include "src/rules/GameSetup.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptManager.h"
#include "tests/support/BattleLevels.h"
#include "tests/support/LevelDescription.h"
#include "tests/support/PlaceholderMapFrames.h"

#include <lua.hpp>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kestrelmoor;

namespace {

constexpr size_t kMemoryBudget = size_t{32} << 20;
// Hook calls, one per thousand instructions, for the whole input.
constexpr int kInstructionBudget = 2000;
constexpr float kFrameSeconds = 0.1f;
constexpr size_t kMostCalls = 48;
constexpr size_t kApiFunctions = 210;

// The script's own part: the API comes with the first require; callbacks the calls can name; the unit that
// the harness removes before the calls, kept in a global.
constexpr const char* kModule = "return {}\n";
constexpr const char* kScript = R"(
require "lua.fuzzmodule"
calls = 0
function cb(...) calls = calls + select('#', ...) end
function onFuzz(a) if type(a) == "userdata" then kept = a end end
live = Unit:getUnitById(1)
dead = Unit:getUnitById(3)
tile = HexTile:getTileAt(1, 1)
)";

// The API's functions by class, as the script sees them: the class tables' own function entries.
constexpr const char* kListFunctions = R"(
local names = {}
for _, class in ipairs({"ScriptManager", "Unit", "HexTile", "OrderMessageData"}) do
  for name, value in pairs(_G[class]) do
    if type(name) == "string" and type(value) == "function" and not name:find("^[_.]") then
      names[#names + 1] = class .. " " .. name
    end
  end
end
table.sort(names)
return table.concat(names, "\n")
)";

const char* const kArguments[] = {
    "0", "1", "2", "3", "-1", "7", "12", "3.9", "-0.5", "2147483647", "-2147483648", "4294967296", "1e300",
    "-1e300", "0/0", "1/0", "-1/0", "nil", "true", "false", "''", "'cb'", "'onFuzz'", "'4'", "'T_MISSION'",
    "string.rep('x', 300)", "'a\\0b'", "'../x'", "{}", "{1, 2, 3}", "{0/0, 1e300, -1}", "{'a', {}}",
    "live", "dead", "tile", "kept", "ScriptManager", "Unit"};
const char* const kReceivers[] = {"live", "dead", "tile", "kept", "Unit", "HexTile", "ScriptManager"};

struct Function {
    std::string className;
    std::string name;
};

// The headless window the director draws into, 480 x 320.
class View : public gannet::GNEGLView {
public:
    View() { setFrameSize(480.0f, 320.0f); }
    void end() override {}
};

// The level, the script and the frames, made once.
class Stage {
public:
    Stage() {
        gannet::GNDirector::sharedDirector()->setOpenGLView(new View());
        static std::string folder = (std::filesystem::temp_directory_path() / "km-fuzz-XXXXXX").string();
        if (!mkdtemp(&folder[0])) {
            std::fprintf(stderr, "no temporary folder\n");
            std::exit(1);
        }
        std::atexit([] { std::filesystem::remove_all(folder); });
        std::filesystem::create_directories(folder + "/lua");
        std::ofstream(folder + "/lua/fuzzmodule.lua") << kModule;
        std::ofstream(folder + "/lua/fuzz.lua") << kScript;
        gannet::gnSetResourceRootPath(folder);
        gannet::gnSetWritableRootPath(folder);
        gannet::GNFileUtils::purgeFileUtils();
        kmtest::BattleLevel level;
        level.rows = {"0 0 0 0 0 1", "0 0 0 0 0 1", "0 0 0 0 0 1", "0 0 0 0 0 1"};
        level.extra = R"("scriptName": "fuzz.lua", )";
        level.units = R"([
          {"column": 1, "row": 1, "templateId": "tank", "ownerIndex": 0, "unitId": 1, "placementValue": -1},
          {"column": 1, "row": 2, "templateId": "transporter", "ownerIndex": 0, "unitId": 2, "placementValue": "tank"},
          {"column": 4, "row": 2, "templateId": "tank", "ownerIndex": 1, "unitId": 3, "placementValue": -1, "squadId": 1},
          {"column": 4, "row": 3, "templateId": "tank", "ownerIndex": 1, "unitId": 4, "placementValue": -1, "squadId": 2},
          {"column": 5, "row": 1, "templateId": "ship", "ownerIndex": -1, "unitId": 7, "placementValue": -1},
          {"column": 3, "row": 3, "templateId": "mine", "ownerIndex": 1, "unitId": 8, "placementValue": -1}])";
        description = kmtest::battleLevelsDescription({level});
        if (!kmtest::registerPlaceholderMapFrames()) {
            std::fprintf(stderr, "no placeholder frames\n");
            std::exit(1);
        }
    }

    // The tables go with the game layer's reset after each input: every input reads them again.
    void loadLevel() const {
        std::string error;
        if (!kmtest::loadLevelDescription(description, &error)) {
            std::fprintf(stderr, "no battle: %s\n", error.c_str());
            std::exit(1);
        }
    }

    kmfuzz::HeadlessGL gl;
    std::string description;
    std::vector<Function> functions;
};

struct MemoryBudget {
    long long used = 0;
    long long limit = 0;
};
MemoryBudget memory;
int hookCalls = 0;

// Lua's allocation under the budget; blocks from before the budget are counted as they go.
void* budgetedAlloc(void* userData, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<MemoryBudget*>(userData);
    const long long held = block ? static_cast<long long>(oldSize) : 0;
    if (newSize == 0) {
        std::free(block);
        budget->used -= held;
        return nullptr;
    }
    const long long grows = static_cast<long long>(newSize) - held;
    if (grows > 0 && budget->used + grows > budget->limit) {
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown) {
        budget->used += grows;
    }
    return grown;
}

// Once the budget is spent every instruction fails, so that a script's own protected calls cannot keep it
// running.
void countInstructions(lua_State* L, lua_Debug*) {
    if (++hookCalls > kInstructionBudget) {
        lua_sethook(L, countInstructions, LUA_MASKCOUNT, 1);
        luaL_error(L, "instruction budget spent");
    }
}

void frames(int count) {
    gannet::GNScheduler* scheduler = gannet::GNDirector::sharedDirector()->getScheduler();
    for (int i = 0; i < count; ++i) {
        scheduler->update(kFrameSeconds);
    }
}

std::string runLua(lua_State* L, const std::string& code) {
    std::string result;
    if (luaL_loadbuffer(L, code.data(), code.size(), "fuzz") == 0 && lua_pcall(L, 0, 1, 0) == 0 &&
        lua_isstring(L, -1)) {
        result = lua_tostring(L, -1);
    }
    lua_settop(L, 0);
    return result;
}

std::vector<Function> listFunctions(lua_State* L) {
    std::vector<Function> functions;
    const std::string listed = runLua(L, kListFunctions);
    size_t start = 0;
    while (start < listed.size()) {
        size_t end = listed.find('\n', start);
        end = end == std::string::npos ? listed.size() : end;
        const std::string line = listed.substr(start, end - start);
        const size_t space = line.find(' ');
        functions.push_back({line.substr(0, space), line.substr(space + 1)});
        start = end + 1;
    }
    return functions;
}

// One call of four bytes as a global function of the script: the function, the receiver's form, the
// arguments.
std::string callSource(const std::vector<Function>& functions, const uint8_t* step) {
    const Function& function = functions[step[0] % functions.size()];
    std::string arguments;
    const int count = step[1] & 3;
    for (int i = 0; i < count; ++i) {
        const uint8_t pick = i == 0 ? step[2] : i == 1 ? step[3] : static_cast<uint8_t>(step[2] ^ step[3]);
        arguments += std::string(i ? ", " : "") + kArguments[pick % std::size(kArguments)];
    }
    const int form = (step[1] >> 2) & 7;
    std::string call;
    if (form == 0) {
        call = function.className + "." + function.name + "(" + arguments + ")";
    } else if (form <= 3 || function.className == "ScriptManager") {
        call = function.className + ":" + function.name + "(" + arguments + ")";
    } else {
        const char* receiver = kReceivers[(step[1] >> 5) % std::size(kReceivers)];
        call = std::string(receiver) + "." + function.name + "(" + receiver + (count ? ", " : "") + arguments + ")";
    }
    return "function fuzzStep() " + call + " end";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Stage* stage = new Stage();
    if (size < 1) {
        return 0;
    }
    resetGameLayer();
    stage->loadLevel();
    GameSetup setup;
    setup.gameMode = GameSetup::kSinglePlayer;
    setup.faction = 1;
    {
        gannet::GNRetained<GameScene> battle(GameScene::create(1, setup, nullptr, false));
        ScriptManager* script = ScriptManager::sharedInstance();
        kmfuzz::require(battle && script && script->getEngine());
        battle->onEnter();
        battle->onEnterTransitionDidFinish();
        lua_State* L = script->getEngine()->getLuaStack()->getLuaState();
        if (stage->functions.empty()) {
            stage->functions = listFunctions(L);
            // Every function the API registers is within reach.
            if (stage->functions.size() != kApiFunctions) {
                std::fprintf(stderr, "the API has %zu functions, not %zu\n", stage->functions.size(), kApiFunctions);
                std::abort();
            }
        }
        // The unit in the global "dead" leaves play before the calls.
        script->removeUnit(3, {});
        frames(5);

        memory.used = 0;
        memory.limit = static_cast<long long>(kMemoryBudget);
        lua_setallocf(L, budgetedAlloc, &memory);
        hookCalls = 0;
        lua_sethook(L, countInstructions, LUA_MASKCOUNT, 1000);

        if (data[0] & 1) {
            const std::string code(reinterpret_cast<const char*>(data + 1), size - 1);
            runLua(L, code);
            frames(10);
        } else {
            for (size_t at = 1, calls = 0; at + 4 <= size && calls < kMostCalls; at += 4, ++calls) {
                runLua(L, callSource(stage->functions, data + at));
                script->callFunction("fuzzStep");
                frames(data[at + 1] >> 6);
            }
        }
        frames(40);
        kmfuzz::require(lua_gettop(L) == 0);

        // Ending the battle is not the script's: no budget for it.
        memory.limit = static_cast<long long>(1) << 62;
        hookCalls = -(1 << 30);
        battle->onExitTransitionDidStart();
        battle->onExit();
        battle->cleanup();
    }
    for (int i = 0; i < 16; ++i) {
        GameEventDispatcher::sharedInstance()->update(0.0f);
    }
    resetGameLayer();
    kmfuzz::HeadlessGL::drainPool();
    return 0;
}
