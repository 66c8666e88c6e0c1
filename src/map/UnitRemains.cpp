/*
 * Saves and loads one record of remains. write and read go through the fields in the same order
 * and widths, so a change to one needs the same change in the other.
 */
#include "src/map/UnitRemains.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

namespace kestrelmoor {

void UnitRemains::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeByte(direction);
    stream->writeString(frameName);
    stream->writeFloat(x);
    stream->writeFloat(y);
    stream->writeFloat(rotation);
    stream->writeInt(unitId);
    stream->writeShort(templateId);
}

bool UnitRemains::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    direction = stream->readByte();
    frameName = stream->readString();
    x = stream->readFloat();
    y = stream->readFloat();
    rotation = stream->readFloat();
    unitId = stream->readInt();
    templateId = stream->readShort();
    // The node is not in the save; a pointer from before must not survive the load.
    sprite = nullptr;
    // Checked once at the end, so after a failure the fields may hold useless values.
    return !stream->hasFailed();
}

} // namespace kestrelmoor
