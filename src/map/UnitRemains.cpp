#include "src/map/UnitRemains.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

void UnitRemains::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeByte(direction);
    stream->writeString(frameName);
    stream->writeFloat(x);
    stream->writeFloat(y);
    stream->writeFloat(rotation);
    stream->writeInt(unitId);
    stream->writeShort(templateId);
}

bool UnitRemains::read(DataInputStream* stream, int32_t version) {
    (void)version;
    direction = stream->readByte();
    frameName = stream->readString();
    x = stream->readFloat();
    y = stream->readFloat();
    rotation = stream->readFloat();
    unitId = stream->readInt();
    templateId = stream->readShort();
    sprite = nullptr;
    return !stream->hasFailed();
}

} // namespace kestrelmoor
