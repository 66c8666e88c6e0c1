// The action recorder's turn of 300 records with its snapshot of 200 units, each case run side by side with
// its floor after the same set-up. Saving the recorder's block against one write of the same bytes (the
// files must match); loading it against one raw read of them. Replaying the turn in fast playback (rewind
// and all, in one frame) against sending the records' tasks to their units alone, once with the replay's
// start (the rewind of 200 units and the HUD's replay look) and once the records' playback alone; both
// must leave the tanks facing the same ways.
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
#include "support/SideBySide.h"
#include "support/TankField.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
    recorder->save({out, kestrelmoor::kSaveVersion});
    out->close();
    return kept;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string blockBytes(const RecordedBattle& kept) {
    return fileBytes(kept.blockPath);
}

void drainPool() {
    gannet::GNPoolManager::sharedPoolManager()->pop();
    gannet::GNPoolManager::sharedPoolManager()->push();
}

// Saving the recorder's block against one write of its bytes; both files must hold the same bytes.
void BM_SaveRecorder(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    const std::string bytes = blockBytes(kept);
    const std::string saved = kmbench::writablePath("saved.bin");
    const std::string written = kmbench::writablePath("floor.bin");
    kmbench::runSideBySide(
        state, kRecords,
        [&] {
            kestrelmoor::DataOutputStream* out = kestrelmoor::DataOutputStream::create(saved);
            ActionRecorder::sharedInstance()->save({out, kestrelmoor::kSaveVersion});
            out->close();
            drainPool();
        },
        [&] {
            std::FILE* file = std::fopen(written.c_str(), "wb");
            benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, bytes.size(), file));
            std::fclose(file);
        });
    if (fileBytes(saved) != bytes || fileBytes(written) != bytes) {
        state.SkipWithError("the saved block and the written bytes differ");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Loading the block into the recorder against one read of its bytes: the recorder must hold the turn's
// records again and the read all of the file's bytes.
void BM_LoadRecorder(benchmark::State& state) {
    RecordedBattle& kept = recordedBattle();
    const size_t size = blockBytes(kept).size();
    bool loaded = true;
    size_t read = 0;
    kmbench::runSideBySide(
        state, kRecords,
        [&] {
            kestrelmoor::DataInputStream* in = kestrelmoor::DataInputStream::create(kept.blockPath);
            loaded = ActionRecorder::sharedInstance()->load({in, kestrelmoor::kSaveVersion, kColumns, kRows}) && loaded;
            drainPool();
        },
        [&] { read = blockBytes(kept).size(); });
    RecorderSaveRecord back;
    ActionRecorder::sharedInstance()->getSaveData(&back);
    if (!loaded || back.actions.size() != kept.turn.actions.size() ||
        back.snapshot.size() != kept.turn.snapshot.size() || read != size) {
        state.SkipWithError("the load or the read came back short");
    }
}

// The facing each tank ends the turn with.
std::vector<int32_t> facingsOf(const RecordedBattle& kept) {
    std::vector<int32_t> facings;
    for (const kestrelmoor::UnitSaveData& entry : kept.turn.snapshot) {
        Unit* unit = entry.isGone() ? nullptr : Unit::getUnitById(entry.unitId);
        facings.push_back(unit ? unit->getFacing() : -1);
    }
    return facings;
}

// Back to the turn's start, as the replay's rewind leaves it: a turn to the facing a unit already has
// costs nothing.
void rewindFacings(const RecordedBattle& kept) {
    for (const kestrelmoor::UnitSaveData& entry : kept.turn.snapshot) {
        if (Unit* unit = entry.isGone() ? nullptr : Unit::getUnitById(entry.unitId)) {
            unit->setFacing(entry.rotation);
        }
    }
}

void startReplay(const RecordedBattle& kept) {
    kestrelmoor::TwoPlayerMessage replay(kestrelmoor::kReplayStartsEvent, 0, 0, sideOf(kept, 0), sideOf(kept, 1));
    kestrelmoor::GameEventDispatcher::sharedInstance()->dispatchEvent(&replay);
}

// The floor of both replays: the records' tasks sent to their units alone, from the turn's start.
void sendReplayTasks(const RecordedBattle& kept) {
    for (const RecordedAction& action : kept.turn.actions) {
        Unit* unit = Unit::getUnitById(action.unitId);
        kestrelmoor::TaskData turn(kestrelmoor::kTurnTask, 0, action.value);
        unit->sendTask(&turn);
        kestrelmoor::TaskData finish(kestrelmoor::kFinishNowTask, 0, 0);
        unit->sendTask(&finish);
    }
    drainPool();
}

// Fast playback of the turn, side by side with its records' tasks sent alone; with the replay's start (the
// rewind of 200 units and the HUD's replay look) timed too or not. Both sides must leave every tank with the
// same facing.
void timeReplay(benchmark::State& state, bool withStart) {
    RecordedBattle& kept = recordedBattle();
    ActionRecorder* recorder = ActionRecorder::sharedInstance();
    std::vector<int32_t> replayed;
    std::vector<int32_t> sent;
    // The facings the last step left, read before the next one starts.
    bool engineRanLast = false;
    auto noteFacings = [&] { (engineRanLast ? replayed : sent) = facingsOf(kept); };
    kmbench::reportSideBySide(
        state, kRecords,
        kmbench::timePreparedSideBySide(
            state,
            [&] {
                noteFacings();
                recorder->applySaveData(kept.turn);
                if (!withStart) {
                    startReplay(kept);
                }
            },
            [&] {
                if (withStart) {
                    startReplay(kept);
                }
                recorder->startPlayback();
                benchmark::DoNotOptimize(recorder->isReplayMode());
                drainPool();
                engineRanLast = true;
            },
            [&] {
                noteFacings();
                rewindFacings(kept);
            },
            [&] {
                sendReplayTasks(kept);
                engineRanLast = false;
            }));
    noteFacings();
    if (replayed.empty() || replayed != sent) {
        state.SkipWithError("the replay and the sent tasks left other facings");
    }
}

void BM_FastReplay(benchmark::State& state) {
    timeReplay(state, true);
}

// The records alone: the replay has started (rewind, HUD and all) before the clock runs.
void BM_FastPlayback(benchmark::State& state) {
    timeReplay(state, false);
}

} // namespace

BENCHMARK(BM_SaveRecorder)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_LoadRecorder)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_FastReplay)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_FastPlayback)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv) {
    return kmbench::runWithFloorRatios(argc, argv);
}
