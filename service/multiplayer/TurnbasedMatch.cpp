/*
 * Keeps one match's state and works out whose turn it is. init sets the two ids and passes the
 * rest to update, which can run again to replace the turn list, index, status and data together.
 * The participant getters first turn the index into an id and then look up the record in
 * MultiplayerManager, so they give null when there is no id or no record for it.
 */
#include "service/multiplayer/TurnbasedMatch.h"

#include "service/multiplayer/MultiplayerManager.h"

namespace mvutil {

TurnbasedMatch* TurnbasedMatch::create(const std::string& moduleId, const std::string& matchId,
                                       const std::vector<std::string>& participantIds, int currentIndex,
                                       int status, const unsigned char* data, size_t dataSize, bool rematch) {
    auto* match = new TurnbasedMatch();
    match->init(moduleId, matchId, participantIds, currentIndex, status, data, dataSize, rematch);
    return match;
}

bool TurnbasedMatch::init(const std::string& moduleId, const std::string& matchId,
                          const std::vector<std::string>& participantIds, int currentIndex, int status,
                          const unsigned char* data, size_t dataSize, bool rematch) {
    mModuleId = moduleId;
    mMatchId = matchId;
    update(participantIds, currentIndex, status, data, dataSize, rematch);
    return true;
}

void TurnbasedMatch::update(const std::vector<std::string>& participantIds, int currentIndex, int status,
                            const unsigned char* data, size_t dataSize, bool rematch) {
    mParticipantIds = participantIds;
    mCurrentIndex = currentIndex;
    mStatus = status;
    // A null pointer gives an empty range whatever dataSize says, which clears the old data. The
    // source must not be this match's own getData, since assign may not read from the vector it
    // fills.
    mData.assign(data, data ? data + dataSize : data);
    mRematch = rematch;
}

std::string TurnbasedMatch::getCurrentParticipantId() const {
    if (mCurrentIndex < 0 || static_cast<size_t>(mCurrentIndex) >= mParticipantIds.size()) {
        return std::string();
    }
    return mParticipantIds[static_cast<size_t>(mCurrentIndex)];
}

std::string TurnbasedMatch::getNextParticipantId() const {
    if (mParticipantIds.empty()) {
        return std::string();
    }
    const int64_t next = static_cast<int64_t>(mCurrentIndex) + 1;
    // Wraps to the first: with three ids, index 1 gives 2, while index 2 gives 3, which is
    // outside, so 0. The 64-bit sum keeps the largest int from overflowing.
    const size_t position =
        next >= 0 && static_cast<uint64_t>(next) < mParticipantIds.size() ? static_cast<size_t>(next) : 0;
    // A list of one at index 0 wraps back to itself, so there is no next participant.
    if (static_cast<int64_t>(position) == mCurrentIndex) {
        return std::string();
    }
    return mParticipantIds[position];
}

MultiplayerParticipant* TurnbasedMatch::getCurrentParticipant() const {
    return participantOf(getCurrentParticipantId());
}

MultiplayerParticipant* TurnbasedMatch::getNextParticipant() const {
    return participantOf(getNextParticipantId());
}

int TurnbasedMatch::getParticipantStatus(const std::string& participantId) const {
    return MultiplayerManager::sharedInstance()->getParticipantStatus(mModuleId, mMatchId, participantId);
}

MultiplayerParticipant* TurnbasedMatch::participantOf(const std::string& participantId) const {
    return participantId.empty() ? nullptr : MultiplayerManager::sharedInstance()->getParticipant(mMatchId, participantId);
}

} // namespace mvutil
