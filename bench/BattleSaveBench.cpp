// Saving and restoring a battle of 200 units. Saving is compared with writing the same bytes to a file
// the same safe way (a temporary file, flushed, renamed over the old one): the floor of any save. A
// restore is compared with creating the same battle new from its level, which builds the same map,
// players and units. Loading the 200 units of the save's unit section into a battle's map is compared with
// reading the same bytes and spawning the same units without their records. After the runs it prints the
// times against their floors and the ratios.
#include "gannet/base/GNPoolManager.h"
#include "gannet/platform/GNFileFolders.h"
#include "gannet/support/GNFileUtils.h"
#include "src/level/LevelData.h"
#include "src/object/GameEventDispatcher.h"
#include "src/players/Player.h"
#include "src/scenes/BattleSave.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "src/units/UnitFactory.h"
#include "src/units/UnitSaveData.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveFiles.h"
#include "tests/support/BattleLevels.h"

#include "support/FloorRatio.h"
#include "support/TankField.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using kestrelmoor::GameScene;
using kestrelmoor::Unit;
using kestrelmoor::UnitSaveData;
using kestrelmoor::GameSetup;

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;

// Level 1: 20 x 10 tiles of grass with a tank on each.
void prepareOnce() {
    kmbench::prepareTankField(kColumns, kRows);
}

GameSetup singlePlayer() {
    GameSetup setup;
    setup.gameMode = GameSetup::kSinglePlayer;
    setup.faction = 1;
    return setup;
}

// Lets the battle go with what it queued; the director cleans a scene up as it lets it go.
void dropBattle(GameScene* battle) {
    if (battle) {
        battle->cleanup();
    }
    for (int i = 0; i < 4; ++i) {
        kestrelmoor::GameEventDispatcher::sharedInstance()->update(0.0f);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
}

// Writes the level's save file once, for the restore and the floor of the save.
void saveOnce() {
    static bool saved = false;
    if (!saved) {
        saved = true;
        GameScene* battle = GameScene::create(1, singlePlayer(), nullptr, false);
        battle->saveGame();
        dropBattle(battle);
    }
}

void BM_SaveBattle(benchmark::State& state) {
    prepareOnce();
    GameScene* battle = GameScene::create(1, singlePlayer(), nullptr, false);
    battle->retain();
    for (auto _ : state) {
        battle->saveGame();
    }
    dropBattle(battle);
    battle->release();
}

void BM_WriteSameBytesSafely(benchmark::State& state) {
    prepareOnce();
    saveOnce();
    std::ifstream in(kmbench::writablePath(kestrelmoor::getSavegameFileName(1, 0)), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = kmbench::writablePath("floor.sav");
    for (auto _ : state) {
        benchmark::DoNotOptimize(gannet::GNFileUtils::writeFileAtomically(path, bytes));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_RestoreBattle(benchmark::State& state) {
    prepareOnce();
    saveOnce();
    for (auto _ : state) {
        dropBattle(GameScene::createFromSave(1, 0, false));
    }
}

void BM_NewBattle(benchmark::State& state) {
    prepareOnce();
    for (auto _ : state) {
        dropBattle(GameScene::create(1, singlePlayer(), nullptr, false));
    }
}

// A kept battle of level 1 whose unit section was written to "units.bin"; its units are taken off the map
// after each load.
struct UnitBattle {
    GameScene* battle = nullptr;
    std::string sectionPath;
    std::vector<UnitSaveData> records;
};

UnitBattle& unitBattle() {
    static UnitBattle kept;
    if (kept.battle) {
        return kept;
    }
    kept.battle = GameScene::create(1, singlePlayer(), nullptr, false);
    kept.battle->retain();
    for (const auto& [unitId, unit] : Unit::getUnitRegistry()) {
        (void)unitId;
        kept.records.push_back(unit->getSaveData());
    }
    kept.sectionPath = kmbench::writablePath("units.bin");
    kestrelmoor::DataOutputStream* out = kestrelmoor::DataOutputStream::create(kept.sectionPath);
    kestrelmoor::writeUnitSection({out, kestrelmoor::kSaveVersion}, Unit::getUnitIdCounter(), kept.records);
    out->close();
    return kept;
}

// Every unit leaves the map and its owner and is let go, as a removed unit is a frame later.
void clearUnits() {
    std::vector<Unit*> units;
    for (const auto& [unitId, unit] : Unit::getUnitRegistry()) {
        (void)unitId;
        if (unit) {
            units.push_back(unit);
        }
    }
    for (Unit* unit : units) {
        if (kestrelmoor::Player* owner = unit->getPlayer()) {
            owner->removeUnit(unit);
        }
        kestrelmoor::UnitFactory::sharedInstance()->removeUnit(unit);
        unit->removeFromParentAndCleanup(true);
    }
    for (size_t i = 0; i <= units.size(); ++i) {
        kestrelmoor::GameEventDispatcher::sharedInstance()->update(0.0f);
    }
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
}

void BM_LoadUnits(benchmark::State& state) {
    prepareOnce();
    UnitBattle& kept = unitBattle();
    clearUnits();
    for (auto _ : state) {
        kestrelmoor::DataInputStream* in = kestrelmoor::DataInputStream::create(kept.sectionPath);
        int32_t counter = 0;
        std::vector<UnitSaveData> records;
        kestrelmoor::readUnitSection({in, kestrelmoor::kSaveVersion, kColumns, kRows}, &counter, &records);
        benchmark::DoNotOptimize(kestrelmoor::BattleSave::loadUnits(records, counter));
        state.PauseTiming();
        clearUnits();
        state.ResumeTiming();
    }
}

void BM_ReadBytesAndSpawnUnits(benchmark::State& state) {
    prepareOnce();
    UnitBattle& kept = unitBattle();
    clearUnits();
    kestrelmoor::UnitFactory* factory = kestrelmoor::UnitFactory::sharedInstance();
    for (auto _ : state) {
        std::ifstream in(kept.sectionPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
        Unit::resetRegistry();
        for (const UnitSaveData& record : kept.records) {
            benchmark::DoNotOptimize(factory->spawnUnit(record.unitId, record.templateId, record.playerId,
                                                        record.column, record.row, record.squadId, nullptr));
        }
        state.PauseTiming();
        clearUnits();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SaveBattle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSameBytesSafely)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewBattle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytesAndSpawnUnits)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) -> std::string {
        if (name == "BM_SaveBattle") {
            return "BM_WriteSameBytesSafely";
        }
        if (name == "BM_RestoreBattle") {
            return "BM_NewBattle";
        }
        if (name == "BM_LoadUnits") {
            return "BM_ReadBytesAndSpawnUnits";
        }
        return "";
    });
}
