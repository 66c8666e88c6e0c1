// The kit's level 101 run headless with its mission script against the same level without it: a run builds
// a new battle from the build's kit and plays its first frames (the script's missions, triggers and orders,
// its opening: two camera moves and a subtitle, then the finger), with the battle hidden so that only the
// battle's work is timed, not its drawing. The floor is the same frames of the same battle built without
// the script; both must end with the same units on their sides. Runs alternate between the two; after them
// it prints the medians, the ratio (goal: at most 1.1) and the frames a run.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNDirector.h"
#include "gannet/base/GNRetained.h"
#include "gannet/layers_scenes/GNScene.h"
#include "src/level/LevelData.h"
#include "src/menus/SpriteSheets.h"
#include "src/object/Context.h"
#include "src/players/Player.h"
#include "src/scenes/GameScene.h"
#include "src/script/ScriptManager.h"

#include "support/HeadlessDirector.h"
#include "support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLevelId = 101;
// Seven seconds of a sixtieth: the opening is over and the finger shows.
constexpr int kFrames = 7 * 60;
constexpr double kGoalRatio = 1.1;

[[noreturn]] void exitWith(const std::string& reason) {
    kmbench::exitWith("MissionBattleBench", reason);
}

void prepareOnce() {
    static bool prepared = false;
    if (prepared) {
        return;
    }
    prepared = true;
    kmbench::prepareHeadlessDirector("MissionBattleBench", 480, 320, KM_BUILD_RESOURCES_PATH);
    for (const kestrelmoor::SpriteSheetGroup& group :
         {kestrelmoor::getBattleSpriteSheets(2), kestrelmoor::getGlobalHudSpriteSheets()}) {
        for (const kestrelmoor::SpriteSheetEntry& sheet : group) {
            if (!kestrelmoor::loadSpriteSheetEntry(sheet)) {
                exitWith("no sheet " + sheet.name);
            }
        }
    }
}

// The kit's tables afresh; without the level's script when asked.
void loadLevels(bool withScript) {
    kestrelmoor::LevelData::resetAllTablesForTesting();
    kestrelmoor::LevelData::loadTileFile();
    kestrelmoor::LevelData::loadUnitFile();
    kestrelmoor::LevelData::loadAnimationFile();
    kestrelmoor::LevelData::loadLevelFile();
    if (!withScript) {
        kestrelmoor::LevelData::dropScriptForTesting(kLevelId);
    }
}

// Builds the battle and plays its first frames, hidden; the battle leaves the stage after. Counts the
// units its sides hold at the end.
int32_t playOpening(bool withScript) {
    gannet::GNDirector* director = gannet::GNDirector::sharedDirector();
    kestrelmoor::GameSetup setup;
    setup.gameMode = kestrelmoor::GameSetup::kSinglePlayer;
    setup.faction = 1;
    gannet::GNRetained<kestrelmoor::GameScene> battle(
        kestrelmoor::GameScene::create(kLevelId, setup, nullptr, false));
    if (!battle || (kestrelmoor::ScriptManager::sharedInstance() != nullptr) != withScript) {
        exitWith(withScript ? "no battle with its script" : "no battle without a script");
    }
    battle->setVisible(false);
    if (director->getRunningScene()) {
        director->replaceScene(battle.get());
    } else {
        director->runWithScene(battle.get());
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        kmbench::nextFixedFrame();
    }
    if (withScript && kestrelmoor::getGameContext()->getInt("cutscene.mode") != 0) {
        exitWith("the opening did not end");
    }
    int32_t units = 0;
    gannet::GNArray* sides = battle->getPlayers();
    for (unsigned int i = 0; sides && i < sides->count(); ++i) {
        units += static_cast<kestrelmoor::Player*>(sides->objectAtIndex(i))->getUnitCount();
    }
    return units;
}

void leaveBattle() {
    gannet::GNDirector::sharedDirector()->replaceScene(gannet::GNScene::create());
    for (int frame = 0; frame < 3; ++frame) {
        kmbench::nextFixedFrame();
    }
}

struct RunTimes {
    double withScript = 0;
    double withoutScript = 0;
};
std::vector<RunTimes> runs;

// The units each kind of battle held at the end of its last run: both must play the same battle.
int32_t unitsWithScript = -1;
int32_t unitsWithoutScript = -2;

// A timed run of one kind: the tables are read and the last battle leaves outside the time.
double timedRun(bool withScript) {
    loadLevels(withScript);
    int32_t units = 0;
    auto play = [withScript, &units] { units = playOpening(withScript); };
    const int64_t nanoseconds = kmbench::sidebyside::timed(kmbench::StepClock::Thread, play);
    leaveBattle();
    (withScript ? unitsWithScript : unitsWithoutScript) = units;
    return static_cast<double>(nanoseconds) / 1e6;
}

void BM_Level101Headless(benchmark::State& state) {
    prepareOnce();
    // Untimed: the first battles load what later ones find cached.
    timedRun(true);
    timedRun(false);
    bool scriptFirst = true;
    for (auto _ : state) {
        RunTimes run;
        if (scriptFirst) {
            run.withScript = timedRun(true);
            run.withoutScript = timedRun(false);
        } else {
            run.withoutScript = timedRun(false);
            run.withScript = timedRun(true);
        }
        scriptFirst = !scriptFirst;
        runs.push_back(run);
        state.SetIterationTime((run.withScript + run.withoutScript) / 1000.0);
        if (unitsWithScript != unitsWithoutScript) {
            exitWith("the battle with its script ended with " + std::to_string(unitsWithScript) +
                     " units, the one without with " + std::to_string(unitsWithoutScript));
        }
    }
    state.counters["units"] = unitsWithScript;
}

} // namespace

BENCHMARK(BM_Level101Headless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (runs.empty()) {
        return 0;
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::vector<double> withScript;
    std::vector<double> withoutScript;
    std::vector<double> ratios;
    for (const RunTimes& run : runs) {
        withScript.push_back(run.withScript);
        withoutScript.push_back(run.withoutScript);
        ratios.push_back(run.withoutScript > 0 ? run.withScript / run.withoutScript : 0);
    }
    const double ratio = median(ratios);
    std::printf("\nLevel %d headless, %d frames a run, median of %zu runs each\n", kLevelId, kFrames, runs.size());
    std::printf("  with its script %8.2f ms   without (floor) %8.2f ms   ratio %5.3f (goal <= %.1f)%s\n",
                median(withScript), median(withoutScript), ratio, kGoalRatio, ratio <= kGoalRatio ? "" : "  (missed)");
    return 0;
}
