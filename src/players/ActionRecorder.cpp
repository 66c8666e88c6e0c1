#include "src/players/ActionRecorder.h"

#include "src/object/GameEventDispatcher.h"
#include "src/object/MessageAndTaskIds.h"
#include "src/object/PlayerMessage.h"
#include "src/util/SaveRecordStream.h"

namespace kestrelmoor {

void ActionRecorder::startRecording() {
    mEntries.clear();
    mRecording = true;
}

void ActionRecorder::save(DataOutputStream* stream, int32_t version) const {
    writeSaveRecord<RecorderSaveRecord>(*this, stream, version);
}

bool ActionRecorder::load(DataInputStream* stream, int32_t version) {
    return readSaveRecord<RecorderSaveRecord>(*this, stream, version);
}

void ActionRecorder::getSaveData(RecorderSaveRecord* record) const {
    record->entries = mEntries;
}

void ActionRecorder::applySaveData(const RecorderSaveRecord& record) {
    mEntries = record.entries;
    mRecording = true;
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
