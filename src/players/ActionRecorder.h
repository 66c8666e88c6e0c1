#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/object/GameSingleton.h"
#include "src/object/IGameEventReceiver.h"
#include "src/players/RecordedAction.h"
#include "src/players/RecordedTransform.h"
#include "src/players/RecorderSaveRecord.h"
#include "src/units/UnitSaveRecord.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;
class Message;
class Player;
class Unit;

// Records every turn's unit actions so that the next human player watches them as a replay: a snapshot of
// all units and of the random state at each turn start, then one record per unit action as its messages
// arrive. While a replay runs, isReplayMode tells the rest of the game to leave out side effects the
// recorded turn already had. The battle scene adds it as a child, so that its delays run with the scene.
// Main thread only.
class ActionRecorder : public gannet::GNNode, public IGameEventReceiver, public GameSingleton<ActionRecorder> {
public:
    ~ActionRecorder() override;

    void onGameEvent(Message* message) override;

    bool isRecording() const { return mRecording; }
    bool isReplayMode() const { return mReplayMode; }
    bool isPlayingBack() const { return mFastPlayback; }
    bool isCurrentActionVisible() const { return mCurrentActionVisible; }
    bool hasRecordedActions() const { return !mActions.empty(); }
    const std::vector<RecordedAction>& getRecordedActions() const { return mActions; }
    const std::vector<RecordedTransform>& getRecordedTransforms() const { return mTransforms; }
    const std::vector<UnitSaveRecord>& getTurnSnapshot() const { return mSnapshot; }
    Player* getRecordingPlayer() const { return mRecordingPlayer; }
    int32_t getSpawnCount() const { return mSpawnCount; }
    void resetSpawnCount() { mSpawnCount = 0; }
    // The random state and every registry entry, as the turn starts.
    void takeTurnSnapshot();

    // Of every run of consecutive rotations of one unit only the last is kept; the save does this first.
    void compactRotations();
    void save(DataOutputStream* stream, int32_t version);
    // False, the recorder left as it was, when the block does not read.
    bool load(DataInputStream* stream, int32_t version);
    void getSaveData(RecorderSaveRecord* record) const;
    // The recording player is looked up by id in "player.list"; without a match it stays as it was.
    void applySaveData(const RecorderSaveRecord& record);

    // Switches a running replay to instant playback.
    void startPlayback();

private:
    friend class GameSingleton<ActionRecorder>;
    ActionRecorder() = default;
    void onCreated();
    void onPurged() { removeFromParentAndCleanup(true); }

    void record(Message* message);
    // Appends the record and makes the row's follow-up the awaited id.
    void append(const RecordedAction& action, int32_t followUp);
    void onFollowUp(int32_t id);

    bool mRecording = false;
    bool mReplayMode = false;
    bool mFastPlayback = false;
    // Not retained: the players outlive the recording in "player.list".
    Player* mRecordingPlayer = nullptr;
    std::vector<RecordedAction> mActions;
    std::vector<RecordedTransform> mTransforms;
    Player* mViewer = nullptr;
    gannet::GNRetained<Unit> mCurrentUnit;
    gannet::GNRetained<Unit> mCurrentOtherUnit;
    bool mCameraPanPending = false;
    // -1: none.
    int32_t mAwaitedId = -1;
    std::vector<UnitSaveRecord> mSnapshot;
    uint64_t mRandomState = 0;
    int32_t mSpawnCount = 0;
    bool mSomethingShown = false;
    bool mCurrentActionVisible = false;
};

} // namespace kestrelmoor
