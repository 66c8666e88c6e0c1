/*
 * Writes and reads the computer squads' section of a battle save: a count, then three shorts for
 * each squad, in the same order on both sides. Both methods test the version alike, so they agree
 * on whether the section is there at all.
 */
#include "src/players/AiSquadsSaveRecord.h"

#include "src/util/DataInputStream.h"
#include "src/util/DataOutputStream.h"
#include "src/util/SaveReadContext.h"
#include "src/util/SaveWriteContext.h"

namespace kestrelmoor {

namespace {

// Three shorts of two bytes each; a field added to the entry must raise this too.
constexpr int32_t kSquadEntryBytes = 6;

} // namespace

void AiSquadsSaveRecord::write(const SaveWriteContext& context) const {
    DataOutputStream* stream = context.stream();
    const int32_t version = context.version();
    if (version < kFirstVersionWithSquads) {
        return;
    }
    stream->writeShort(static_cast<int32_t>(squads.size()));
    for (const Squad& squad : squads) {
        stream->writeShort(squad.squadId);
        stream->writeShort(squad.camouCount);
        stream->writeShort(squad.fortifyCount);
    }
}

bool AiSquadsSaveRecord::read(const SaveReadContext& context) {
    DataInputStream* stream = context.stream();
    const int32_t version = context.version();
    squads.clear();
    if (version < kFirstVersionWithSquads) {
        return true;
    }
    const int32_t count = stream->readShort();
    // Checked before the resize, so a damaged count can't reserve room for squads the stream
    // doesn't hold: 10 squads need 60 bytes, and 59 left is a failure.
    if (stream->hasFailed() || count < 0 || static_cast<int64_t>(count) * kSquadEntryBytes > stream->bytesLeft()) {
        return false;
    }
    squads.resize(static_cast<size_t>(count));
    for (Squad& squad : squads) {
        squad.squadId = stream->readShort();
        squad.camouCount = stream->readShort();
        squad.fortifyCount = stream->readShort();
    }
    return !stream->hasFailed();
}

} // namespace kestrelmoor
