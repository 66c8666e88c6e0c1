/*
 * Stores a side's record as a flat run of stream fields and loads it back; nothing here tags a
 * field, so write and read must keep the same order and widths.
 */
#include "src/players/PlayerSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <cstdint>

namespace kestrelmoor {

void PlayerSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeByte(playerId);
    stream->writeString(name);
    stream->writeInt(gold);
    stream->writeInt(matchGold);
    stream->writeInt(xp);
    stream->writeShort(unitsKilled);
    stream->writeInt(faction);
    stream->writeFloat(cameraX);
    stream->writeFloat(cameraY);
    stream->writeFloat(cameraScale);
    stream->writeByte(calculationEnabled ? 1 : 0);
    stream->writeShort(unitsLost);
    // The count goes first so that read knows how many strings to take before goldSpent.
    stream->writeInt(static_cast<int32_t>(pendingMessages.size()));
    for (const std::string& message : pendingMessages) {
        stream->writeString(message);
    }
    stream->writeInt(goldSpent);
    stream->writeShort(unitsBought);
    stream->writeShort(buildingsCaptured);
    stream->writeString(participantId);
}

bool PlayerSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    playerId = stream->readByte();
    name = stream->readString();
    gold = stream->readInt();
    matchGold = stream->readInt();
    xp = stream->readInt();
    unitsKilled = stream->readShort();
    faction = stream->readInt();
    cameraX = stream->readFloat();
    cameraY = stream->readFloat();
    cameraScale = stream->readFloat();
    // Only 1 loads as true.
    calculationEnabled = stream->readByte() == 1;
    unitsLost = stream->readShort();
    // Each message takes at least its length field.
    const int32_t messageCount = stream->readCount(4, INT32_MAX);
    // Fields read so far stay overwritten, so a false result leaves the record partly filled.
    if (messageCount < 0) {
        return false;
    }
    pendingMessages.clear();
    // A failed stream ends the loop early: with a count of 5 and a failure in the second string,
    // two entries are pushed, not five.
    for (int32_t i = 0; i < messageCount && !stream->hasFailed(); ++i) {
        pendingMessages.push_back(stream->readString());
    }
    goldSpent = stream->readInt();
    unitsBought = stream->readShort();
    buildingsCaptured = stream->readShort();
    participantId = stream->readString();
    // Single reads go unchecked above; this relies on the stream remembering an earlier failure.
    return !stream->hasFailed();
}

} // namespace kestrelmoor
