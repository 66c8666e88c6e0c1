/*
 * Decodes the head of a match file field by field into the struct, in the fixed order the file
 * stores them, and reports whether it was read, is too new or is damaged.
 */
#include "src/scenes/MatchHeader.h"

#include "src/util/DataInputStream.h"

namespace kestrelmoor {

MatchHeader::Result MatchHeader::read(DataInputStream* stream, bool refuseNewer) {
    version = stream->readInt();
    if (stream->hasFailed()) {
        return Result::kDamaged;
    }
    if (refuseNewer && version > kNewestVersion) {
        return Result::kTooNew;
    }
    levelId = stream->readInt();
    gameMode = stream->readByte();
    matchMode = stream->readByte();
    faction = stream->readInt();
    startGold = stream->readInt();
    winnerParticipantId = stream->readString();
    const int32_t count = stream->readInt();
    if (count < 0) {
        return Result::kDamaged;
    }
    participants.clear();
    // A count larger than the file stops at its end: each entry takes at least eight bytes.
    for (int32_t i = 0; i < count && !stream->hasFailed(); ++i) {
        std::string participantId = stream->readString();
        const int32_t factionId = stream->readInt();
        // The failure flag is tested before storing, so a half-read entry is dropped and the list
        // keeps only pairs read in full.
        if (!stream->hasFailed()) {
            participants.emplace_back(std::move(participantId), factionId);
        }
    }
    return stream->hasFailed() ? Result::kDamaged : Result::kRead;
}

} // namespace kestrelmoor
