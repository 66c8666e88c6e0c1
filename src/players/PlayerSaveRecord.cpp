#include "src/players/PlayerSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

void PlayerSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeByte(playerId);
    stream->writeString(name);
    stream->writeInt(gold);
    stream->writeInt(matchGold);
    stream->writeInt(xp);
    stream->writeShort(unitsKilled);
    stream->writeInt(faction);
    stream->writeFloat(cameraX);
    stream->writeFloat(cameraY);
    stream->writeByte(levelFlag ? 1 : 0);
    stream->writeString(participantId);
}

bool PlayerSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    playerId = stream->readByte();
    name = stream->readString();
    gold = stream->readInt();
    matchGold = stream->readInt();
    xp = stream->readInt();
    unitsKilled = stream->readShort();
    faction = stream->readInt();
    cameraX = stream->readFloat();
    cameraY = stream->readFloat();
    levelFlag = stream->readByte() == 1;
    participantId = stream->readString();
    return !stream->hasFailed();
}

} // namespace kestrelmoor
