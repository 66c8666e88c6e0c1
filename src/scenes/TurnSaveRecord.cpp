/*
 * Stores the turn state as three consecutive ints and reads them back in the same order, so both
 * methods must change together.
 */
#include "src/scenes/TurnSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

namespace kestrelmoor {

void TurnSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    stream->writeInt(activeIndex);
    stream->writeInt(turn);
    stream->writeInt(round);
}

bool TurnSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    activeIndex = stream->readInt();
    turn = stream->readInt();
    round = stream->readInt();
    // Checked only after the fields are overwritten, so a false result leaves the values read in
    // the record.
    return !stream->hasFailed() && activeIndex >= 0 && turn >= 0 && round >= 0;
}

} // namespace kestrelmoor
