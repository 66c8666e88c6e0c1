/*
 * Stores one recorded transformation in a save stream, reads it back and compares two field by
 * field. Both directions use the same order and widths, 4 + 2 + 2 + 1 + 4 + 1 bytes, which is the
 * 14 of kSize; a changed width has to change there too.
 */
#include "src/players/RecordedTransform.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <tuple>

namespace kestrelmoor {

void RecordedTransform::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeInt(unitId);
    stream->writeShort(oldTemplateId);
    stream->writeShort(newTemplateId);
    stream->writeByte(transformationIndex);
    stream->writeInt(resultingUnitId);
    stream->writeByte(needsTargetTile ? 1 : 0);
}

// The stream is asked for failure once, after the last field, so on false the fields may hold a
// mix of read and unusable values.
bool RecordedTransform::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    unitId = stream->readInt();
    oldTemplateId = stream->readShort();
    newTemplateId = stream->readShort();
    transformationIndex = stream->readByte();
    resultingUnitId = stream->readInt();
    // Byte values other than 1 read as false.
    needsTargetTile = stream->readByte() == 1;
    return !stream->hasFailed();
}

bool RecordedTransform::operator==(const RecordedTransform& other) const {
    return std::tie(unitId, oldTemplateId, newTemplateId, transformationIndex, resultingUnitId,
                    needsTargetTile) == std::tie(other.unitId, other.oldTemplateId, other.newTemplateId,
                                                 other.transformationIndex, other.resultingUnitId,
                                                 other.needsTargetTile);
}

} // namespace kestrelmoor
