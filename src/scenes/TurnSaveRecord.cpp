#include "src/scenes/TurnSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"

namespace kestrelmoor {

void TurnSaveRecord::write(DataOutputStream* stream, int32_t version) const {
    (void)version;
    stream->writeInt(activeIndex);
    stream->writeInt(turn);
    stream->writeInt(round);
}

bool TurnSaveRecord::read(DataInputStream* stream, int32_t version) {
    (void)version;
    activeIndex = stream->readInt();
    turn = stream->readInt();
    round = stream->readInt();
    return !stream->hasFailed() && activeIndex >= 0 && turn >= 0 && round >= 0;
}

} // namespace kestrelmoor
