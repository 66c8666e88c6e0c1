/*
 * Stores one recorded unit action in a save stream, reads it back and compares two of them. Write
 * and read walk the same fields in the same order with no tags between them, so a field added to
 * one must go into the other at the same place, and into fieldsOf to count in comparisons.
 */
#include "src/players/RecordedAction.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

#include <tuple>

namespace kestrelmoor {

namespace {

// The tie holds references into the action, so it must not outlive it.
auto fieldsOf(const RecordedAction& action) {
    return std::tie(action.type, action.unitId, action.templateId, action.otherId, action.playerId,
                    action.reserved, action.column, action.row, action.value, action.squadId,
                    action.secondReserved, action.visible, action.flag, action.amount, action.values);
}

} // namespace

void RecordedAction::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeInt(type);
    stream->writeInt(unitId);
    stream->writeInt(templateId);
    stream->writeInt(otherId);
    stream->writeInt(playerId);
    stream->writeInt(reserved);
    stream->writeInt(column);
    stream->writeInt(row);
    stream->writeInt(value);
    stream->writeInt(squadId);
    stream->writeInt(secondReserved);
    stream->writeByte(visible ? 1 : 0);
    stream->writeByte(flag ? 1 : 0);
    stream->writeShort(amount);
    // The list goes last: 11 ints, 2 bytes and a short make 48 bytes, and an empty list's count
    // brings them to kSmallestSize, 52.
    stream->writeIntList(values);
}

bool RecordedAction::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    type = stream->readInt();
    unitId = stream->readInt();
    templateId = stream->readInt();
    otherId = stream->readInt();
    playerId = stream->readInt();
    reserved = stream->readInt();
    column = stream->readInt();
    row = stream->readInt();
    value = stream->readInt();
    squadId = stream->readInt();
    secondReserved = stream->readInt();
    visible = stream->readByte() == 1;
    flag = stream->readByte() == 1;
    amount = stream->readShort();
    // A failed read leaves the fields partly overwritten.
    return stream->readIntList(kMostListValues, &values) && !stream->hasFailed();
}

bool RecordedAction::operator==(const RecordedAction& other) const {
    return fieldsOf(*this) == fieldsOf(other);
}

} // namespace kestrelmoor
