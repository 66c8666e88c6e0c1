// The action recorder's turn of 300 records with its snapshot of 200 units. Saving the recorder's block is
// compared with one write of the same bytes to a file; loading it with one raw read of them. Replaying the
// turn in fast playback (rewind and all, in one frame) is compared with sending the records' tasks to their
// units alone, once with the replay's start (the rewind of 200 units and the HUD's replay look) and once the
// records' playback alone. After the runs it prints the times against their floors and the ratios.
#include "gannet/base/GNArray.h"
#include "gannet/base/GNPoolManager.h"
#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/TaskData.h"
#include "src/object/TwoPlayerMessage.h"
#include "src/players/ActionRecorder.h"
#include "src/players/Player.h"
#include "src/players/RecorderSaveRecord.h"
#include "src/scenes/GameScene.h"
#include "src/units/Unit.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveFiles.h"

#include "support/FloorRatio.h"
#include "support/TankField.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using kestrelmoor::ActionRecorder;
using kestrelmoor::GameScene;
using kestrelmoor::GameSetup;
using kestrelmoor::RecordedAction;
using kestrelmoor::RecorderSaveRecord;
using kestrelmoor::Unit;

namespace {

constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kRecords = 300;
constexpr int kFacings = 6;

// A battle of 200 tanks whose recorder holds the second side's turn: 300 turns of the tanks in order, each
// to another facing; its block written to "recorder.bin".
struct RecordedBattle {
    GameScene* battle = nullptr;
    RecorderSaveRecord turn;
    std::string blockPath;
};

kestrelmoor::Player* sideOf(const RecordedBattle& kept, uint32_t index) {
    return static_cast<kestrelmoor::Player*>(kept.battle->getPlayers()->objectAtIndex(index));
}

RecordedBattle& recordedBattle() {
    static RecordedBattle kept;
    if (kept.battle) {
        return kept;
    }
    kmbench::prepareTankField(kColumns, kRows);
    GameSetup setup;
    setup.gameMode = GameSetup::kSinglePlayer;
    setup.faction = 1;
    kept.battle = GameScene::create(1, setup, nullptr, false);
    kept.battle->retain();
    ActionRecorder* recorder = ActionRecorder::sharedInstance();
    recorder->takeTurnSnapshot();
    recorder->getSaveData(&kept.turn);
    kept.turn.recordingPlayerId = sideOf(kept, 1)->getId();
    const int units = kColumns * kRows;
    for (int i = 0; i < kRecords; ++i) {
        RecordedAction turn;
        turn.type = 1;
        turn.unitId = 1 + i % units;
        turn.value = (i / units + 1) % kFacings;
        kept.turn.actions.push_back(turn);
    }
    recorder->applySaveData(kept.turn);
    kept.blockPath = kmbench::writablePath("recorder.bin");
    kestrelmoor::DataOutputStream* out = kestrelmoor::DataOutputStream::create(kept.blockPath);
    recorder->save(out, kestrelmoor::kSaveVersion);
    out->close();
    return kept;
}

std::string blockBytes(const RecordedBattle& kept) {
    std::ifstream in(kept.blockPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void drainPool() {
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
}

void BM_SaveRecorder(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    const std::string path = kmbench::writablePath("saved.bin");
    for (auto _ : state) {
        kestrelmoor::DataOutputStream* out = kestrelmoor::DataOutputStream::create(path);
        ActionRecorder::sharedInstance()->save(out, kestrelmoor::kSaveVersion);
        out->close();
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
}

void BM_WriteRecorderBytes(benchmark::State& state) {
    const std::string bytes = blockBytes(recordedBattle());
    const std::string path = kmbench::writablePath("floor.bin");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
        std::fclose(file);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_LoadRecorder(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    for (auto _ : state) {
        kestrelmoor::DataInputStream* in = kestrelmoor::DataInputStream::create(kept.blockPath);
        benchmark::DoNotOptimize(ActionRecorder::sharedInstance()->load(in, kestrelmoor::kSaveVersion));
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
}

void BM_ReadRecorderBytes(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(blockBytes(kept));
    }
}

void BM_FastReplay(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    ActionRecorder* recorder = ActionRecorder::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        recorder->applySaveData(kept.turn);
        state.ResumeTiming();
        kestrelmoor::TwoPlayerMessage replay(kestrelmoor::kReplayStartsEvent, 0, 0, sideOf(kept, 0), sideOf(kept, 1));
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
        recorder->startPlayback();
        benchmark::DoNotOptimize(recorder->isReplayMode());
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}

// The records alone: the replay has started (rewind, HUD and all) before the clock runs, and is then played
// back at once.
void BM_FastPlayback(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    ActionRecorder* recorder = ActionRecorder::sharedInstance();
    for (auto _ : state) {
        state.PauseTiming();
        recorder->applySaveData(kept.turn);
        kestrelmoor::TwoPlayerMessage replay(kestrelmoor::kReplayStartsEvent, 0, 0, sideOf(kept, 0), sideOf(kept, 1));
        kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
        state.ResumeTiming();
        recorder->startPlayback();
        benchmark::DoNotOptimize(recorder->isReplayMode());
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
    state.counters["records"] = kRecords;
}

// Each run starts from the turn's start, as the replay does after its rewind: a turn to the facing a unit
// already has costs nothing.
void BM_SendReplayTasks(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    for (auto _ : state) {
        state.PauseTiming();
        for (const kestrelmoor::UnitSaveData& entry : kept.turn.snapshot) {
            if (Unit* unit = entry.isGone() ? nullptr : Unit::getUnitById(entry.unitId)) {
                unit->setFacing(entry.rotation);
            }
        }
        state.ResumeTiming();
        for (const RecordedAction& action : kept.turn.actions) {
            Unit* unit = Unit::getUnitById(action.unitId);
            kestrelmoor::TaskData turn(kestrelmoor::kTurnTask, 0, action.value);
            unit->sendTask(&turn);
            kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask, 0, 0);
            unit->sendTask(&finish);
        }
        state.PauseTiming();
        drainPool();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_SaveRecorder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteRecorderBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadRecorder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadRecorderBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastReplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FastPlayback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendReplayTasks)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv, [](const std::string& name) -> std::string {
        if (name == "BM_SaveRecorder") {
            return "BM_WriteRecorderBytes";
        }
        if (name == "BM_LoadRecorder") {
            return "BM_ReadRecorderBytes";
        }
        if (name == "BM_FastReplay" || name == "BM_FastPlayback") {
            return "BM_SendReplayTasks";
        }
        return "";
    });
}
