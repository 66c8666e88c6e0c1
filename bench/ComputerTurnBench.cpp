// One computer turn: a generated level of land, the computer on both sides, each side's units in squads of
// 5, each idle squad given an attack order on the nearest enemy as a mission script would. Two battles:
// 40 x 30 with 100 units (10 squads a side) and 64 x 64 with 200 units (20 squads a side). A run builds a
// fresh battle and plays the first side's turn from its start (message 6) to its end (message 9) with the
// battle hidden, logging every path search the turn makes (paths, and the fills of movement ranges and
// reachable places) with a digest of what each found. Each run plays the same turn twice from the same
// start: once timed, once making every search a second time right after the turn's own, on the same map,
// which times the floor (the turn's searches alone) and checks that each gives what the turn got; the two
// plays must make the same searches with the same results. Prints the medians of the turn and of its
// searches, their ratio (goal at most 3), the searches' share of the turn and the frames it spanned (goals:
// the small turn in 100 ms, the large one in 25 ms: a turn grows with its units, not with the map's area).
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/level/LevelData.h"
#include "src/map/UnitPathSearch.h"
#include "src/menus/SpriteSheets.h"
#include "src/object/AiCallbackMessage.h"
#include "src/object/Context.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/players/AiPlayer.h"
#include "src/players/Order.h"
#include "src/rules/HexGrid.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptManager.h"
#include "src/units/Unit.h"

#include "support/DescribedBattle.h"
#include "support/LevelRows.h"
#include "support/HeadlessDirector.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSquadSize = 5;
constexpr int kMostFrames = 60 * 120;
constexpr double kGoalRatio = 3.0;

struct Battle {
    int levelId;
    int columns;
    int rows;
    int squadsPerSide;
    double goalMilliseconds;
};
constexpr Battle kBattles[] = {{902, 40, 30, 10, 100.0}, {903, 64, 64, 20, 25.0}};

using Clock = std::chrono::steady_clock;

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

using kmbench::jsonString;

bool forested(int column, int row) {
    return (column * 73 + row * 151) % 11 == 0;
}

// Each side's squads in a block of 5 columns at its edge, a squad to a row pair.
std::string unitList(const Battle& battle) {
    static const char* const kinds[] = {"Infantry", "Tank", "Artillery"};
    std::string units;
    int unitId = 0;
    for (int side = 0; side < 2; ++side) {
        const char* faction = side == 0 ? "US_" : "JP_";
        for (int squad = 0; squad < battle.squadsPerSide; ++squad) {
            for (int member = 0; member < kSquadSize; ++member) {
                const int column = side == 0 ? 2 + member : battle.columns - 3 - member;
                const int row = 2 + squad * 2 + (member % 2);
                ++unitId;
                units += std::string(units.empty() ? "" : ", ") + "{\"column\": " + std::to_string(column) +
                         ", \"row\": " + std::to_string(row) + ", \"templateId\": " +
                         jsonString(std::string(faction) + kinds[(squad + member) % 3]) +
                         ", \"ownerIndex\": " + std::to_string(side) + ", \"unitId\": " + std::to_string(unitId) +
                         ", \"placementValue\": -1, \"squadId\": " + std::to_string(squad + 1) + "}";
            }
        }
    }
    return units;
}

std::string levelOf(const Battle& battle) {
    const auto terrain = [](int column, int row) { return forested(column, row) ? "Forest1" : "Grass1"; };
    const auto tiles = [](int column, int row) { return forested(column, row) ? "forest" : "plains"; };
    return R"({"id": )" + std::to_string(battle.levelId) + R"(, "mapTheme": 2,
        "players": [{"factionId": "US", "playerValue1": 3, "playerValue2": 15, "playerFlag": true},
                    {"factionId": "JP", "playerValue1": 36, "playerValue2": 15}],
        "layers": [
          {"name": "gfx/tileset", "rows": [)" +
           kmbench::gridRows(battle.columns, battle.rows, terrain) + R"(]},
          {"name": "Tiles", "rows": [)" +
           kmbench::gridRows(battle.columns, battle.rows, tiles) + R"(]},
          {"name": "Units", "units": [)" +
           unitList(battle) + "]}]}";
}

std::string levelDescription() {
    std::string levels;
    for (const Battle& battle : kBattles) {
        levels += (levels.empty() ? "" : ", ") + levelOf(battle);
    }
    return R"({"namesFrom": ["level_tiles.json", "level_units.json"],
      "sprites": [{"sheet": "gfx/tileset", "frames": ["Grass1", "Forest1"]}],
      "factions": [{"id": 0, "name": "Neutral"}, {"id": 1, "name": "US"}, {"id": 2, "name": "JP"}],
      "campaigns": [{"id": 1, "openFromStart": true, "levels": [)" +
           levels + "]}]}";
}

[[noreturn]] void exitWith(const std::string& reason) {
    kmbench::exitWith("ComputerTurnBench", reason);
}

void prepareOnce() {
    kmbench::prepareDescribedBattle("ComputerTurnBench", 320, 240, levelDescription());
}

// The mission script's part (idle squads attack the nearest enemy) and the turn's clock: from the first
// side's turn start to its end, with the path searches logged in between. With repeatSearches, each search
// is made again at once and timed alone.
class TurnWatch : public kestrelmoor::IGameEventReceiver {
public:
    explicit TurnWatch(bool repeatSearches) : mRepeatSearches(repeatSearches) {
        auto* dispatcher = kestrelmoor::GameEventDispatcher::sharedInstance();
        for (const int32_t id : {kestrelmoor::kTurnBeginsEvent, kestrelmoor::kTurnEndedEvent,
                                 kestrelmoor::kBeforeSquadActsEvent}) {
            dispatcher->addReceiver(this, id, -1000);
        }
    }
    ~TurnWatch() override {
        kestrelmoor::setPathSearchLog(nullptr);
        kestrelmoor::GameEventDispatcher::sharedInstance()->removeReceiver(this);
    }

    void onGameEvent(kestrelmoor::Message* message) override {
        if (message->getId() == kestrelmoor::kTurnBeginsEvent && !begun) {
            begun = true;
            searches.clear();
            if (mRepeatSearches) {
                kestrelmoor::setPathSearchLog(&searches,
                                              [this](const kestrelmoor::PathSearchCall& call) { repeat(call); });
            } else {
                kestrelmoor::setPathSearchLog(&searches);
            }
            start = Clock::now();
            startCpu = threadCpuMilliseconds();
        } else if (message->getId() == kestrelmoor::kTurnEndedEvent && begun && !ended) {
            end = Clock::now();
            endCpu = threadCpuMilliseconds();
            ended = true;
            kestrelmoor::setPathSearchLog(nullptr);
        } else if (auto* callback = dynamic_cast<kestrelmoor::AiCallbackMessage*>(message)) {
            orderIdleSquad(callback->getKind());
        }
    }

    bool begun = false;
    bool ended = false;
    Clock::time_point start;
    Clock::time_point end;
    // The main thread's processor time at both ends: the turn's own work, whatever the load.
    double startCpu = 0;
    double endCpu = 0;
    std::vector<kestrelmoor::PathSearchCall> searches;
    // The searches made again: their time, and how many found something else than the turn's own.
    double repeatMilliseconds = 0;
    size_t differentResults = 0;

private:
    void repeat(const kestrelmoor::PathSearchCall& call) {
        const auto repeatStart = Clock::now();
        const uint64_t digest = kestrelmoor::repeatPathSearch(call);
        repeatMilliseconds += std::chrono::duration<double, std::milli>(Clock::now() - repeatStart).count();
        differentResults += digest != call.resultDigest ? 1 : 0;
    }

    static void orderIdleSquad(int32_t squadId) {
        auto* side = dynamic_cast<kestrelmoor::AiPlayer*>(kestrelmoor::getGameContext()->getObject("active.player"));
        kestrelmoor::Unit* leader = side ? side->getSquadLeader(squadId) : nullptr;
        if (!leader || !leader->getTile() || kestrelmoor::ScriptManager::getSquadOrderCount(squadId) != 0) {
            return;
        }
        kestrelmoor::Unit* nearest = nullptr;
        int32_t distance = INT_MAX;
        for (const auto& [id, unit] : kestrelmoor::Unit::getUnitRegistry()) {
            if (!unit || unit->isDead() || !unit->getTile() || unit->getPlayer() != side->getOpponent()) {
                continue;
            }
            const int32_t away =
                kestrelmoor::getHexDistance(leader->getColumn(), leader->getRow(), unit->getColumn(), unit->getRow());
            if (away < distance) {
                distance = away;
                nearest = unit;
            }
        }
        if (nearest) {
            kestrelmoor::ScriptManager::addOrder(squadId, nearest->getColumn(), nearest->getRow(), -1, 3,
                                                 kestrelmoor::Order::kAttack);
        }
    }

    bool mRepeatSearches;
};

struct TurnFigures {
    double turnMilliseconds = 0;
    double turnCpuMilliseconds = 0;
    double searchMilliseconds = 0;
    size_t searches = 0;
    int frames = 0;
};
std::vector<TurnFigures> figures[std::size(kBattles)];

// Builds the battle, plays the first side's turn and lets the battle go; the watch holds what was seen.
int playTurn(const Battle& battle, TurnWatch& watch) {
    kestrelmoor::GameSetup setup;
    setup.gameMode = kestrelmoor::GameSetup::kSinglePlayer;
    setup.faction = 1;
    setup.computerOnBothSides = true;
    gannet::GNRetained<kestrelmoor::GameScene> scene(
        kestrelmoor::GameScene::create(battle.levelId, setup, nullptr, false));
    const size_t unitCount = static_cast<size_t>(2 * battle.squadsPerSide * kSquadSize);
    if (!scene || kestrelmoor::Unit::getUnitRegistry().size() != unitCount) {
        exitWith("no battle of " + std::to_string(unitCount) + " units");
    }
    // Only the turn's work is timed, not its drawing.
    scene->setVisible(false);
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    if (director->getRunningScene()) {
        director->replaceScene(scene.get());
    } else {
        director->runWithScene(scene.get());
    }
    int turnFrames = 0;
    for (int frame = 0; frame < kMostFrames && !watch.ended; ++frame) {
        kmbench::nextFixedFrame();
        turnFrames += watch.begun ? 1 : 0;
    }
    if (!watch.ended) {
        exitWith("the computer's turn did not end");
    }
    // The battle leaves the stage before the next one is built, as it does for the menus in the game.
    director->replaceScene(gannet::GNScene::create());
    for (int frame = 0; frame < 3; ++frame) {
        kmbench::nextFixedFrame();
    }
    return turnFrames;
}

bool sameSearches(const std::vector<kestrelmoor::PathSearchCall>& first,
                  const std::vector<kestrelmoor::PathSearchCall>& second) {
    return std::equal(first.begin(), first.end(), second.begin(), second.end(),
                      [](const kestrelmoor::PathSearchCall& a, const kestrelmoor::PathSearchCall& b) {
                          return a.kind == b.kind && a.resultDigest == b.resultDigest;
                      });
}

void BM_ComputerTurn(benchmark::State& state) {
    prepareOnce();
    const Battle& battle = kBattles[state.range(0)];
    for (auto _ : state) {
        TurnWatch timed(false);
        const int turnFrames = playTurn(battle, timed);
        state.PauseTiming();
        TurnWatch checked(true);
        playTurn(battle, checked);
        if (checked.differentResults != 0) {
            exitWith(std::to_string(checked.differentResults) + " of " + std::to_string(checked.searches.size()) +
                     " searches found something else when made again");
        }
        if (!sameSearches(timed.searches, checked.searches)) {
            exitWith("the same turn played twice made other searches");
        }
        state.ResumeTiming();
        const std::chrono::duration<double, std::milli> turn = timed.end - timed.start;
        figures[state.range(0)].push_back({turn.count(), timed.endCpu - timed.startCpu, checked.repeatMilliseconds,
                                           timed.searches.size(), turnFrames});
        state.SetIterationTime(turn.count() / 1000.0);
    }
}

} // namespace

BENCHMARK(BM_ComputerTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (size_t index = 0; index < std::size(kBattles); ++index) {
        std::vector<TurnFigures>& runs = figures[index];
        if (runs.empty()) {
            continue;
        }
        const Battle& battle = kBattles[index];
        std::sort(runs.begin(), runs.end(),
                  [](const TurnFigures& a, const TurnFigures& b) { return a.turnMilliseconds < b.turnMilliseconds; });
        const TurnFigures& median = runs[runs.size() / 2];
        const double ratio = median.searchMilliseconds > 0 ? median.turnMilliseconds / median.searchMilliseconds : 0;
        std::printf("\nComputer turn, %d x %d, %d units in %d squads, median of %zu turns\n", battle.columns,
                    battle.rows, 2 * battle.squadsPerSide * kSquadSize, 2 * battle.squadsPerSide, runs.size());
        std::printf("  turn %8.2f ms   its %zu path searches alone (floor) %8.2f ms   ratio %5.2f (goal <= %.0f)   "
                    "searches %4.1f %% of the turn   %d frames   %s %.0f ms goal)\n",
                    median.turnMilliseconds, median.searches, median.searchMilliseconds, ratio, kGoalRatio,
                    100.0 * median.searchMilliseconds / std::max(median.turnMilliseconds, 1e-9), median.frames,
                    median.turnMilliseconds <= battle.goalMilliseconds ? "(within the" : "(over the",
                    battle.goalMilliseconds);
        std::vector<double> cpu;
        for (const TurnFigures& run : runs) {
            cpu.push_back(run.turnCpuMilliseconds);
        }
        std::sort(cpu.begin(), cpu.end());
        std::printf("  the turn's processor time on the main thread: median %.2f ms (%.2f to %.2f)\n",
                    cpu[cpu.size() / 2], cpu.front(), cpu.back());
    }
    return 0;
}
