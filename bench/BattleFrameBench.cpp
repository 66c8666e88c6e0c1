// One frame of a battle as the player sees it: a generated 64 x 64 level of land, coast and sea with 100
// units, in the kit's high-resolution sheets, the battle scene built as a new battle and run by the
// director in a 960 x 640 headless window whose frames are flushed to the driver like every headless frame.
// Everything the battle draws is in the frame: the level's tile layers, the tile markers, the units, a tile
// mesh, the fog with its noise, the border and the HUD as it is. Two views: where the battle starts (the
// map's lower-left corner and its border) and the middle of the map. Mesa's software rasteriser runs on two
// threads (LP_NUM_THREADS=2 unless set otherwise). After the runs it prints the milliseconds a frame, the
// frames a second and the draw calls a frame.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "src/BackgroundMap/HexTileMesh.h"
#include "src/level/LevelData.h"
#include "src/map/HexMap.h"
#include "src/map/HexTile.h"
#include "src/menus/SpriteSheets.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"

#include "support/DescribedBattle.h"
#include "support/LevelRows.h"
#include "support/HeadlessDirector.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

using kestrelmoor::GameScene;
using kestrelmoor::GameSetup;
using kestrelmoor::HexMap;

namespace {

constexpr int kSide = 64;
constexpr int kUnitsPerSide = 50;
constexpr int kLevelId = 901;
constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;
constexpr int kWarmUpFrames = 60;
constexpr double kGoalFramesPerSecond = 90;
// Tile marker ids: the highlight an outline is made from, an orange movement area, an attack target.
constexpr int32_t kHighlightMarker = 9;
constexpr int32_t kOrangeAreaMarker = 36;
constexpr int32_t kTargetMarker = 11;

// The terrain of a position: land on both sides of a sea whose coasts wind down the map, a deep channel
// in its middle, forests, hills and towns scattered on the land.
struct Terrain {
    const char* tile;
    const char* frame;
    // The beach overlay on the tile, or null.
    const char* coast;
};

Terrain terrainAt(int column, int row) {
    const double westCoast = 20 + 5 * std::sin(row / 6.0);
    const double eastCoast = 44 + 4 * std::sin(row / 8.0 + 1.0);
    const int west = static_cast<int>(westCoast);
    const int east = static_cast<int>(eastCoast);
    const unsigned scatter = static_cast<unsigned>(column * 73 + row * 151) % 23;
    if (column < west || column > east) {
        if (scatter == 0) {
            return {"town", "Town1", nullptr};
        }
        if (scatter < 4) {
            return {"forest", "Forest1", nullptr};
        }
        if (scatter < 6) {
            return {"hills", "Hill1", nullptr};
        }
        static const char* const grass[] = {"Grass1", "Grass2", "Grass3"};
        return {"plains", grass[scatter % 3], nullptr};
    }
    if (column == west) {
        return {"beach", "Sand1", "CoastE"};
    }
    if (column == east) {
        return {"beach", "Sand1", "CoastW"};
    }
    if (column == west + 1 || column == east - 1) {
        return {"shallows", "Shallow1", nullptr};
    }
    if (std::abs(column - (west + east) / 2) < 4) {
        return {"deep", "Sea3", nullptr};
    }
    return {"sea", scatter % 2 ? "Sea1" : "Sea2", nullptr};
}

using kmbench::jsonString;

// 50 units a side on its land, a destroyer in every fifth place of the sea beside it.
std::string unitList() {
    static const char* const land[] = {"Infantry", "Tank", "Artillery", "Truck", "Fighter"};
    std::string units;
    int unitId = 0;
    for (int side = 0; side < 2; ++side) {
        const char* faction = side == 0 ? "US_" : "JP_";
        for (int i = 0; i < kUnitsPerSide; ++i) {
            const int row = 4 + (i / 5) * 5 + (i % 2);
            const int landColumn = side == 0 ? 3 + (i % 5) * 3 : kSide - 4 - (i % 5) * 3;
            int column = landColumn;
            std::string type = std::string(faction) + land[i % 5];
            if (i % 5 == 4) {
                type = std::string(faction) + "Destroyer";
                column = side == 0 ? static_cast<int>(20 + 5 * std::sin(row / 6.0)) + 3
                                   : static_cast<int>(44 + 4 * std::sin(row / 8.0 + 1.0)) - 3;
            }
            ++unitId;
            units += std::string(units.empty() ? "" : ", ") + "{\"column\": " + std::to_string(column) +
                     ", \"row\": " + std::to_string(row) + ", \"templateId\": " + jsonString(type) +
                     ", \"ownerIndex\": " + std::to_string(side) + ", \"unitId\": " + std::to_string(unitId) +
                     ", \"placementValue\": -1}";
        }
    }
    return units;
}

std::string levelDescription() {
    return R"({"namesFrom": ["level_tiles.json", "level_units.json"],
      "sprites": [{"sheet": "gfx/tileset", "frames": ["Grass1", "Grass2", "Grass3", "Sea1", "Sea2", "Sea3",
        "Shallow1", "Sand1", "Forest1", "Hill1", "Town1", "CoastW", "CoastNW", "CoastNE", "CoastE", "CoastSE",
        "CoastSW"]}],
      "factions": [{"id": 0, "name": "Neutral"}, {"id": 1, "name": "US"}, {"id": 2, "name": "JP"}],
      "campaigns": [{"id": 1, "openFromStart": true, "levels": [{"id": )" +
           std::to_string(kLevelId) + R"(, "mapTheme": 2,
        "players": [{"factionId": "US", "playerValue1": 3, "playerValue2": 30, "playerFlag": true},
                    {"factionId": "JP", "playerValue1": 60, "playerValue2": 30}],
        "layers": [
          {"name": "gfx/tileset", "rows": [)" +
           kmbench::gridRows(kSide, kSide, [](int column, int row) { return terrainAt(column, row).frame; }) + R"(]},
          {"name": "gfx/tileset", "rows": [)" +
           kmbench::gridRows(kSide, kSide, [](int column, int row) {
               const char* coast = terrainAt(column, row).coast;
               return coast ? coast : "-";
           }) +
           R"(]},
          {"name": "Tiles", "rows": [)" +
           kmbench::gridRows(kSide, kSide, [](int column, int row) { return terrainAt(column, row).tile; }) + R"(]},
          {"name": "Units", "units": [)" +
           unitList() + "]}]}]}]}";
}

[[noreturn]] void exitWith(const std::string& reason) {
    kmbench::exitWith("BattleFrameBench", reason);
}

// The window, the director in the high-resolution set, the kit's battle sheets and tables and the
// generated level, made once.
void prepareOnce() {
    kmbench::prepareDescribedBattle("BattleFrameBench", kWindowWidth, kWindowHeight, levelDescription());
}

// What the player sees on the map besides the terrain and the units: a sonar's detection outline and a
// unit's movement area with a target, near where the battle starts and in the middle of the map.
void showMarkers(HexMap* map) {
    for (const auto& centre : {std::make_pair(6, 5), std::make_pair(33, 33)}) {
        gannet::GNArray* range = gannet::GNArray::create();
        const std::vector<kestrelmoor::HexTile*> tiles =
            map->getTilesInRange(map->getTileAt(centre.first, centre.second), 2, true);
        for (kestrelmoor::HexTile* tile : tiles) {
            tile->addMarker(kHighlightMarker);
            range->addObject(tile);
        }
        kestrelmoor::HexTileMesh* mesh =
            kestrelmoor::HexTileMesh::createOutline(range, 0x960019ffu, 0x00ffffffu, 15);
        for (kestrelmoor::HexTile* tile : tiles) {
            tile->removeMarker(kHighlightMarker);
        }
        if (!mesh) {
            exitWith("no tile mesh");
        }
        map->addChild(mesh, map->getZOrderAtMapPosition(0, 0, kestrelmoor::kMovementCostLayer));
    }
    for (const auto& centre : {std::make_pair(9, 7), std::make_pair(30, 30)}) {
        for (kestrelmoor::HexTile* tile :
             map->getTilesInRange(map->getTileAt(centre.first, centre.second), 2, true)) {
            tile->addMarker(kOrangeAreaMarker);
        }
        map->getTileAt(centre.first + 2, centre.second)->addMarker(kTargetMarker);
    }
}

// The battle scene, running; the map's view where the battle puts it, or centred on the map.
GameScene* runningBattle(bool centred) {
    prepareOnce();
    static GameScene* battle = nullptr;
    if (!battle) {
        GameSetup setup;
        setup.gameMode = GameSetup::kSinglePlayer;
        setup.faction = 1;
        battle = GameScene::create(kLevelId, setup, nullptr, false);
        if (!battle || kestrelmoor::Unit::getUnitRegistry().size() != 2 * kUnitsPerSide) {
            exitWith("no battle of " + std::to_string(2 * kUnitsPerSide) + " units");
        }
        battle->retain();
        showMarkers(battle->getHexMap());
        gannet::GNDirector::sharedDirector()->runWithScene(battle);
    }
    HexMap* map = battle->getHexMap();
    if (centred) {
        const gannet::GNSize window = gannet::GNDirector::sharedDirector()->getWinSize();
        const gannet::GNPoint middle = map->getTilePosition(kSide / 2, kSide / 2);
        map->setPosition(window.width / 2, window.height / 2);
        map->setPosition(map->getPosition() -
                         (map->convertToWorldSpace(middle) - map->convertToWorldSpace(gannet::GNPointZero)));
    } else {
        map->setPosition(gannet::GNPointZero);
    }
    for (int frame = 0; frame < kWarmUpFrames; ++frame) {
        kmbench::nextFixedFrame();
    }
    glFinish();
    return battle;
}

// CPU time of every thread of the process: the rasteriser's threads with the program's own.
double processCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One run of a view: milliseconds a frame, of the wall clock and of CPU, and draw calls a frame.
struct FrameFigures {
    double milliseconds = 0;
    double cpuMilliseconds = 0;
    double draws = 0;
};
std::map<std::string, std::vector<FrameFigures>> figures;

void BM_BattleFrame(benchmark::State& state) {
    const bool centred = state.range(0) != 0;
    const char* view = centred ? "map centre" : "battle start";
    runningBattle(centred);
    uint64_t draws = 0;
    const double cpuStart = processCpuMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const uint32_t before = gannet::g_uNumberOfDraws;
        kmbench::nextFixedFrame();
        draws += gannet::g_uNumberOfDraws - before;
    }
    // A frame is only drawn when the rasteriser is done with it.
    glFinish();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const auto frames = static_cast<double>(state.iterations());
    figures[view].push_back({elapsed.count() / frames, (processCpuMilliseconds() - cpuStart) / frames,
                             static_cast<double>(draws) / frames});
    state.SetLabel(view);
}

} // namespace

BENCHMARK(BM_BattleFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // The rasteriser's threads are counted when the driver loads.
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf(
        "\nBattle frame, %d x %d, LP_NUM_THREADS=%s, median of %zu runs (goal: %.0f frames a second)\n",
        kWindowWidth, kWindowHeight, std::getenv("LP_NUM_THREADS"),
        figures.empty() ? size_t{0} : figures.begin()->second.size(), kGoalFramesPerSecond);
    for (auto& [view, runs] : figures) {
        std::sort(runs.begin(), runs.end(), [](const FrameFigures& a, const FrameFigures& b) {
            return a.milliseconds < b.milliseconds;
        });
        const FrameFigures& median = runs[runs.size() / 2];
        std::printf(
            "  %-13s %6.2f ms a frame  %6.1f fps  %6.2f ms of CPU a frame  %5.0f draw calls a frame%s\n",
            view.c_str(), median.milliseconds, 1000.0 / median.milliseconds, median.cpuMilliseconds,
            median.draws, 1000.0 / median.milliseconds >= kGoalFramesPerSecond ? "" : "  (below the goal)");
    }
    return 0;
}
