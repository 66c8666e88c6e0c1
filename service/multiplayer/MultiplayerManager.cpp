#include "service/multiplayer/MultiplayerManager.h"

namespace mvutil {

MultiplayerParticipant* MultiplayerManager::getParticipant(const std::string& matchId,
                                                           const std::string& participantId) const {
    const auto found = mParticipants.find({matchId, participantId});
    return found == mParticipants.end() ? nullptr : found->second.get();
}

void MultiplayerManager::storeParticipant(const std::string& matchId, MultiplayerParticipant* participant) {
    if (participant) {
        mParticipants[{matchId, participant->getParticipantId()}] = participant;
    }
}

} // namespace mvutil
