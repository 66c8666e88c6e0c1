#include "src/players/ActionRecorder.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

namespace {

// A recording never holds more entries than this.
constexpr int32_t kMostEntries = 1 << 20;

} // namespace

void ActionRecorder::startRecording() {
    mEntries.clear();
    mRecording = true;
}

void ActionRecorder::save(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeIntList(mEntries);
}

bool ActionRecorder::load(DataInputStream* stream, int32_t version) {
    (void)version;
    mRecording = true;
    return stream->readIntList(kMostEntries, &mEntries);
}

void ActionRecorder::startPlayback() {
    mReplayMode = true;
}

void ActionRecorder::finishPlayback() {
    mReplayMode = false;
    PlayerMessage finished(kReplayFinishedEvent, 0, 0, nullptr);
    GameEventDispatcher::sharedInstance()->dispatchEvent(&finished);
}

} // namespace kestrelmoor
