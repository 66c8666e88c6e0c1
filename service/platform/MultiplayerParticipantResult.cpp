/*
 * Builds a result in two steps, default construction and then init, and returns it under shared
 * ownership; init overwrites all three fields and checks none, so id, result and rank are kept
 * exactly as given.
 */
#include "service/platform/MultiplayerParticipantResult.h"

namespace mvinternal {

std::shared_ptr<MultiplayerParticipantResult>
MultiplayerParticipantResult::createWithParticipantId(const std::string& participantId, uint64_t result, int rank) {
    auto entry = std::make_shared<MultiplayerParticipantResult>();
    entry->initWithParticipantId(participantId, result, rank);
    return entry;
}

void MultiplayerParticipantResult::initWithParticipantId(const std::string& participantId, uint64_t result,
                                                         int rank) {
    mParticipantId = participantId;
    mResult = result;
    mRank = rank;
}

} // namespace mvinternal
