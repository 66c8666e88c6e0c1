/*
 * Stores one unit record as ten untagged fields in a fixed order and reads it back, so write and
 * read must change together.
 */
#include "src/units/UnitSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

// The widths add up to kSmallestSize: 4 + 2 + 1 + 1 + 4 + 2 + 2 + 2 + 2 + 1 = 21.
void UnitSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeInt(unitId);
    stream->writeShort(templateId);
    stream->writeByte(ownerIndex);
    stream->writeByte(occupied);
    stream->writeInt(transporterId);
    stream->writeShort(column);
    stream->writeShort(row);
    stream->writeShort(squadId);
    stream->writeShort(health);
    stream->writeByte(facing);
}

// Each field is overwritten even when the stream fails, so use them only after true.
bool UnitSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    unitId = stream->readInt();
    templateId = stream->readShort();
    ownerIndex = stream->readByte();
    occupied = stream->readByte();
    transporterId = stream->readInt();
    column = stream->readShort();
    row = stream->readShort();
    squadId = stream->readShort();
    health = stream->readShort();
    facing = stream->readByte();
    return !stream->hasFailed();
}

} // namespace kestrelmoor
