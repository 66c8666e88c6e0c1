#pragma once

#include "gannet/base_nodes/GNNode.h"
#include "src/object/GameSingleton.h"
#include "src/players/RecorderSaveRecord.h"

#include <cstdint>
#include <vector>

namespace kestrelmoor {

class DataInputStream;
class DataOutputStream;

// Records every turn's unit actions so that the next player watches them as a replay; holds only what its
// callers need so far: the recording's life cycle, its block of the battle save (the recorded entries,
// kept as numbers) and the replay mode, which a playback holds until it finishes with player message 3.
// The battle scene adds it as a child. Main thread only.
class ActionRecorder : public gannet::GNNode, public GameSingleton<ActionRecorder> {
public:
    // Takes the recorder out of the scene and lets the singleton's reference go.
    static void purge() { purgeSharedInstance(); }

    // A new battle's recording starts empty.
    void startRecording();
    bool isRecording() const { return mRecording; }
    void save(DataOutputStream* stream, int32_t version) const;
    // False, nothing recorded, when the stream fails or states more entries than it holds.
    bool load(DataInputStream* stream, int32_t version);
    void getSaveData(RecorderSaveRecord* record) const;
    // A restored battle goes on recording with the record's entries.
    void applySaveData(const RecorderSaveRecord& record);

    bool isReplayMode() const { return mReplayMode; }
    void startPlayback();
    // The replay of the recorded turn is over: replay mode ends and player message 3 goes out at once.
    void finishPlayback();
    // A recorded turn is played back at once: combats skip their walks, animations and sounds.
    bool isPlayingBack() const { return mPlayingBack; }
    void setPlayingBack(bool playingBack) { mPlayingBack = playingBack; }

private:
    friend class GameSingleton<ActionRecorder>;
    ActionRecorder() = default;
    void onCreated() { init(); }
    void onPurged() { removeFromParentAndCleanup(true); }

    std::vector<int32_t> mEntries;
    bool mRecording = false;
    bool mReplayMode = false;
    bool mPlayingBack = false;
};

} // namespace kestrelmoor
