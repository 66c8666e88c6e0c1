#pragma once

#include "gannet/base/GNRetained.h"
#include "gannet/base_nodes/GNNode.h"
#include "src/object/GameSingleton.h"
#include "src/object/IGameEventReceiver.h"
#include "src/players/RecordedAction.h"
#include "src/players/RecordedTransform.h"
#include "src/players/RecorderSaveRecord.h"
#include "src/units/UnitSaveData.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

namespace kestrelmoor {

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
    // A recorder exists and replays another player's turn.
    static bool isReplaying() {
        ActionRecorder* recorder = peekSharedInstance();
        return recorder && recorder->isReplayMode();
    }
    bool isPlayingBack() const { return mFastPlayback; }
    bool isCurrentActionVisible() const { return mCurrentActionVisible; }
    bool hasRecordedActions() const { return !mActions.empty(); }
    const std::deque<RecordedAction>& getRecordedActions() const { return mActions; }
    const std::vector<RecordedTransform>& getRecordedTransforms() const { return mTransforms; }
    const std::vector<UnitSaveData>& getTurnSnapshot() const { return mSnapshot; }
    Player* getRecordingPlayer() const { return mRecordingPlayer; }
    int32_t getSpawnCount() const { return mSpawnCount; }
    void resetSpawnCount() { mSpawnCount = 0; }
    // The random state and every registry entry, as the turn starts.
    void takeTurnSnapshot();

    // Of every run of consecutive rotations of one unit only the last is kept; the save does this first.
    void compactRotations();
    void save(const SaveWriteContext& context);
    // False, the recorder left as it was, when the block does not read.
    bool load(const SaveReadContext& context);
    void getSaveData(RecorderSaveRecord* record) const;
    // The recording player is looked up by id in "player.list"; without a match it stays as it was.
    void applySaveData(const RecorderSaveRecord& record);

    // Switches a running replay to instant playback.
    void startPlayback();
    // Plays records until one has to be waited for or the list is empty; the replay's one step.
    void replayNextAction();
    bool isActionVisibleTo(Player* viewer, const RecordedAction& action) const;
    bool hasVisibleAction(Player* viewer) const;
    // Every unit back as the snapshot has it, and the random state of the turn start.
    void rewindToTurnStart();

    // A follow-up that never comes (a component refused the task) ends the wait after this.
    static constexpr float kFollowUpTimeout = 10.0f;
    // The camera's move to a record that needs it, before the record plays.
    static constexpr float kCameraPanSeconds = 1.0f;

private:
    friend class GameSingleton<ActionRecorder>;
    ActionRecorder() = default;
    void onCreated();
    void onPurged() { removeFromParentAndCleanup(true); }

    void record(Message* message);
    // Appends the record and makes the row's follow-up the awaited id.
    void append(const RecordedAction& action, int32_t followUp);
    void onFollowUp(Message* message);
    void startReplay(Player* viewer);
    // Runs the record, already taken off the list; how the replay goes on is returned.
    struct Continuation {
        // -1: none.
        int32_t followUp = -1;
        // Below 0: no pause.
        float pause = -1.0f;
    };
    Continuation play(const RecordedAction& action, Unit* unit, Unit* other);
    void playMove(const RecordedAction& action, Unit* unit);
    Unit* spawnRecorded(const RecordedAction& action, int32_t creator);
    // The unit is the record's acting unit, looked up once per record.
    bool isPlayable(const RecordedAction& action, const Unit* unit) const;
    // A leader made in the turn goes in the rewind: the squad's open orders wait for the leader the replay
    // makes again. Once per squad.
    static void keepSquadOrders(Unit* leader, std::set<int32_t>* handledSquads);
    void runStepAfter(float seconds);
    void onFollowUpTimeout();
    void finishReplay();
    // The battle's script hears whether a playback runs.
    static void tellScript(bool playingBack);
    void finishCurrentUnits();
    void setAnimationSpeed(float speed);

    bool mRecording = false;
    bool mReplayMode = false;
    bool mFastPlayback = false;
    // Not retained: the players outlive the recording in "player.list".
    Player* mRecordingPlayer = nullptr;
    // A replay takes its records from the front.
    std::deque<RecordedAction> mActions;
    std::vector<RecordedTransform> mTransforms;
    Player* mViewer = nullptr;
    gannet::GNRetained<Unit> mCurrentUnit;
    gannet::GNRetained<Unit> mCurrentOtherUnit;
    bool mCameraPanPending = false;
    // -1: none.
    int32_t mAwaitedId = -1;
    std::vector<UnitSaveData> mSnapshot;
    uint64_t mRandomState = 0;
    int32_t mSpawnCount = 0;
    bool mSomethingShown = false;
    bool mCurrentActionVisible = false;
    // The replay waits for the awaited follow-up of a shown action.
    bool mWaitingForFollowUp = false;
};

} // namespace kestrelmoor
